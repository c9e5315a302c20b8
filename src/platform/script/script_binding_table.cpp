/*
 * Maps full class names to factories in one process-wide table; Create runs the matching factory
 * anew on each request.
 */
#include "platform/script/script_binding_table.h"

#include <map>

namespace quorvel {
namespace {
// Built on first use, so a registration made during another file's static initialization finds it
// ready.
std::map<std::string, ScriptBindingTable::Factory, std::less<>>& Factories() {
  static std::map<std::string, ScriptBindingTable::Factory, std::less<>> factories;
  return factories;
}
}  // namespace

void ScriptBindingTable::Register(std::string fullName, Factory factory) {
  Factories()[std::move(fullName)] = std::move(factory);
}

std::unique_ptr<ScriptBindingTable> ScriptBindingTable::Create(std::string_view fullName) {
  auto it = Factories().find(fullName);
  return it == Factories().end() ? nullptr : it->second();
}

}  // namespace quorvel
