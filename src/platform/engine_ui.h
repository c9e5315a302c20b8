// Engine UI kinds, one header each under platform/ui/: colours, fonts with per-character metrics, UI rectangles and canvases, graphics
// with colour cross-fade (text labels, images), and the interactive controls (selectable, button,
// toggle, slider) with their pointer-event handlers. Drawing is not here: a renderer (terminal or
// window) reads these components' state; UiInput (ui_input.h) delivers pointer and submit events.
//
//   auto& label = node.AddComponent<TextLabel>();
//   label.text = "正在检查更新"; label.fontSize = 28; label.rectWidth = 400;
//   auto& button = buttonNode.AddComponent<ButtonControl>();   // tints the graphic on its node
//   button.onClick().AddListener([] { /* ... */ });
#pragma once

#include "platform/ui/ui_types.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/selectable_control.h"
#include "platform/ui/button_control.h"
#include "platform/ui/toggle_control.h"
#include "platform/ui/slider_control.h"
