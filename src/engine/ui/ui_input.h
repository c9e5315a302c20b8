// UiInput: the headless event system of the UI. It delivers pointer, submit and selection events to
// the handler components of scene nodes, tracks what each pointer hovers and presses, and holds the
// selection. Tests and the terminal front end drive controls through it; a windowed front end would
// feed it from hit tests.
//
//   UiInput& input = engine.CreateNode("UiInput").AddComponent<UiInput>();
//   input.Tap(okButton.node());           // enter, press, release, click
//   input.PointerDown(button, data);      // one event, as delivered
//
// An event goes to every active and enabled component on the receiving node that implements its
// handler, in component order; a handler's exception is logged and the others still run.
#pragma once

#include <map>
#include <utility>

#include "engine/ui/engine_ui.h"

namespace quorvel {

class UiInput : public Component {
 public:
  // Two presses of one node closer than this in unscaled time count as one double click.
  static constexpr double kMultiClickSeconds = 0.3;

  // ---- Single events
  // Down, up, click, submit: to the first node from `target` up to the root that has a handler for
  // it (bubbling). Enter and exit: to `target` alone. Each returns the node that handled the event,
  // or null. `data.input` is set to this input.
  SceneNode* PointerDown(SceneNode& target, PointerEventData data = {});
  SceneNode* PointerUp(SceneNode& target, PointerEventData data = {});
  SceneNode* PointerClick(SceneNode& target, PointerEventData data = {});
  SceneNode* PointerEnter(SceneNode& target, PointerEventData data = {});
  SceneNode* PointerExit(SceneNode& target, PointerEventData data = {});
  SceneNode* Submit(SceneNode& target);
  // Drag events bubble like down and up. Drag(target, delta) delivers one movement.
  SceneNode* BeginDrag(SceneNode& target, PointerEventData data = {});
  SceneNode* Drag(SceneNode& target, PointerEventData data = {});
  SceneNode* EndDrag(SceneNode& target, PointerEventData data = {});
  SceneNode* PointerDown(Component& target, PointerEventData data = {}) { return PointerDown(target.node(), data); }
  SceneNode* PointerUp(Component& target, PointerEventData data = {}) { return PointerUp(target.node(), data); }
  SceneNode* PointerClick(Component& target, PointerEventData data = {}) { return PointerClick(target.node(), data); }
  SceneNode* PointerEnter(Component& target, PointerEventData data = {}) { return PointerEnter(target.node(), data); }
  SceneNode* PointerExit(Component& target, PointerEventData data = {}) { return PointerExit(target.node(), data); }
  SceneNode* Submit(Component& target) { return Submit(target.node()); }

  // ---- A tracked pointer, as a device's pointer behaves
  // The pointer now hovers `over` (null: nothing): exit goes to the old node and its ancestors up to
  // the first one shared with the new node, enter to the new node and its ancestors up to it.
  void MoveTo(SceneNode* over, int pointerId = PointerEventData::kMousePointerId);
  // Press on `over`: the selection is dropped unless `over` belongs to it, down bubbles from `over`,
  // and the node that took it (or else the click handler above `over`) is remembered as pressed.
  void Press(SceneNode& over, PointerButton button = PointerButton::Primary,
             int pointerId = PointerEventData::kMousePointerId);
  // Release over `over` (null: outside every node): up goes to the pressed node, then click when
  // the click handler above `over` is that node. Nothing happens without a press.
  void Release(SceneNode* over, PointerButton button = PointerButton::Primary,
               int pointerId = PointerEventData::kMousePointerId);
  // MoveTo(target), Press(target), Release(target): a touch or a mouse click on it.
  void Tap(SceneNode& target, PointerButton button = PointerButton::Primary,
           int pointerId = PointerEventData::kMousePointerId);
  void Tap(Component& target, PointerButton button = PointerButton::Primary) { Tap(target.node(), button); }
  SceneNode* hovered(int pointerId = PointerEventData::kMousePointerId) const;
  SceneNode* pressed(PointerButton button = PointerButton::Primary,
                     int pointerId = PointerEventData::kMousePointerId) const;

  // ---- Selection (keyboard focus)
  SceneNode* selected() const { return m_selected.get(); }
  // Deselect goes to the old node, select to the new one. Selecting from inside a select or
  // deselect handler is refused with an error.
  void SetSelected(SceneNode* node);
  // Submit to the selected node; null when nothing is selected or nobody handled it.
  SceneNode* SubmitSelected();

 private:
  struct PressRecord {
    WeakRef<SceneNode> node;
    PointerEventData data;
    WeakRef<SceneNode> lastClickNode;
    double lastPressTime{0};
  };
  struct PointerState {
    WeakRef<SceneNode> hovered;
    std::map<PointerButton, PressRecord> presses;
  };

  WeakRef<SceneNode> m_selected;
  bool m_selecting{false};
  std::map<int, PointerState> m_pointers;
};

}  // namespace quorvel
