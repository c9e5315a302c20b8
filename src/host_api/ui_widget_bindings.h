// UiWidgetBindings: the rows of the host API binding table for what UiWidgets.cs gives hot-fix
// code beyond the basic UI rows: the selectable base (colour block, transition, fade, target), the
// engine's plain button, transition graphics, nested scroll views and their drag events, the
// recycling list view, materials and rounded images, the endless image behind a wheel, and touches.
#pragma once

#include <span>

#include "platform/script/script_runtime.h"

namespace quorvel {

class UiWidgetBindings {
 public:
  [[nodiscard]] static std::span<const ScriptInternalCall> Rows();
  // The callbacks these rows take that no other row registers (the list view's item rows).
  static void RegisterCallbackShapes(ScriptRuntime& runtime);
};

}  // namespace quorvel
