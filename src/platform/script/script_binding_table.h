// ScriptBindingTable: a generated table that registers every host operation hot-fix code may call,
// found by its full class name among the tables that our code registered.
//
//   class GeneratedBindings : public ScriptBindingTable {
//     void Initialize(ScriptRuntime& runtime) override { runtime.RegisterInternalCalls(kCalls); } };
//   ScriptBindingTable::Register<GeneratedBindings>("Quorvel.Generated.GeneratedBindings");
//   runtime.RunBindingTable("Quorvel.Generated.GeneratedBindings");
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel {

class ScriptRuntime;

class ScriptBindingTable {
 public:
  using Factory = std::function<std::unique_ptr<ScriptBindingTable>()>;

  virtual ~ScriptBindingTable() = default;
  virtual void Initialize(ScriptRuntime& runtime) = 0;

  // Registers a factory under `fullName`; a later one for the same name replaces it. Call it from
  // code that is linked for sure (a static registrar in an unreferenced object of a static library is
  // dropped by the linker).
  static void Register(std::string fullName, Factory factory);
  template <class Table>
  static void Register(std::string fullName) {
    Register(std::move(fullName), [] { return std::make_unique<Table>(); });
  }
  // A new table of that name, or null.
  [[nodiscard]] static std::unique_ptr<ScriptBindingTable> Create(std::string_view fullName);
};

}  // namespace quorvel
