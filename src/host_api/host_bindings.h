// HostBindings: the binding table of the host API assembly (Quorvel.HostApi.dll): one row per C#
// extern that hot-fix code may call, each bound to the host operation it stands for. Its rows are
// the list of every exposed operation; registration checks each row's value kinds against the C#
// declaration.
//
//   MethodManager loader(adapter, "Quorvel", &HostBindings::Bind);   // run after the log redirections
#pragma once

#include <span>
#include <string_view>

#include "platform/script/script_runtime.h"

namespace quorvel {

class HostBindings : public ScriptBindingTable {
 public:
  static constexpr std::string_view kTableName = "Quorvel.Bindings.HostBindings";

  // Makes the table findable by kTableName (idempotent).
  static void RegisterTable();
  // Registers the table and runs it in `runtime`: the loader's host API binder.
  static void Bind(ScriptRuntime& runtime);
  // Every row, in the order registered.
  [[nodiscard]] static std::span<const ScriptInternalCall> Rows();
  // The callback shapes and converters that the rows take, each block's beside its rows; the
  // product's method adapter registers them with its delegate table.
  static void RegisterCallbackShapes(ScriptRuntime& runtime);

  void Initialize(ScriptRuntime& runtime) override;
};

}  // namespace quorvel
