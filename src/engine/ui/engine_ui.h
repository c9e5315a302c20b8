// Engine UI kinds, one header each under platform/ui/: colours, fonts with per-character metrics, UI
// rectangles and canvases, materials, graphics with colour cross-fade (text labels, images), the
// interactive controls (selectable, button, toggle and toggle group, slider, dropdown) with their
// pointer and drag handlers, scroll views, picker wheels, the recycling list view, touch input and
// the tween facility. Drawing is not here: a renderer (terminal or
// window) reads these components' state; UiInput (ui_input.h) delivers pointer and submit events.
//
//   auto& label = node.AddComponent<TextLabel>();
//   label.text = "正在检查更新"; label.fontSize = 28; label.rectWidth = 400;
//   auto& button = buttonNode.AddComponent<ButtonControl>();   // tints the graphic on its node
//   button.onClick().AddListener([] { /* ... */ });
#pragma once

#include "engine/ui/ui_types.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable_control.h"
#include "engine/ui/button_control.h"
#include "engine/ui/toggle_control.h"
#include "engine/ui/slider_control.h"
#include "engine/ui/material.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/picker_wheel.h"
#include "engine/ui/loop_list_item.h"
#include "engine/ui/loop_list_view.h"
#include "engine/ui/dropdown_control.h"
#include "engine/ui/touch_input.h"
#include "engine/ui/touch_listener.h"
#include "engine/ui/tweens.h"
