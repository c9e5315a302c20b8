// UiBindings: the rows of the host API binding table for the UI of hot-fix screens (Ui.cs): nodes,
// labels, images, buttons, toggles and groups, sliders, scroll views, the dropdown, picker wheels,
// the date picker and tweens. HostBindings registers them with its own rows.
#pragma once

#include <span>

#include "platform/script/script_runtime.h"

namespace quorvel {

class UiBindings {
 public:
  [[nodiscard]] static std::span<const ScriptInternalCall> Rows();
  // The engine UI callbacks these rows take (listeners, completions, the date picker's change).
  static void RegisterCallbackShapes(ScriptRuntime& runtime);
};

}  // namespace quorvel
