/*
 * Turns type_info into readable names: Full demangles, falling back to the raw name on failure,
 * and Short trims that result.
 */
#include "engine/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace quorvel::TypeName {

std::string Full(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string Short(const std::type_info& type) {
  std::string full = Full(type);
  // Cut at the last "::" outside template arguments.
  int depth = 0;
  std::size_t cut = 0;
  // For "a::Box<b::C>" cut becomes 3, giving "Box<b::C>"; the inner "::" is at depth 1 and is
  // passed over.
  for (std::size_t i = 0; i < full.size(); ++i) {
    char c = full[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
  }
  return full.substr(cut);
}

}  // namespace quorvel::TypeName
