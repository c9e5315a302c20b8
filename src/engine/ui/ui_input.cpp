/*
 * Delivers UI events to the components that implement the matching handler interface. Most single
 * events go through Bubble, which climbs to the nearest node with a live handler and has Deliver
 * call the handlers there; enter and exit go straight to Deliver. MoveTo, Press and Release add
 * state on top: the hovered node per pointer, and a press record per pointer and button. Handlers
 * can change the scene during delivery, so nodes and components that must outlast a call are held
 * by weak reference and looked up again.
 */
#include "engine/ui/ui_input.h"

#include <vector>

#include "engine/engine.h"

namespace quorvel {

namespace {

// Calls `call` on every active and enabled component of `node` for which `accepts` holds; true when
// there was one. Components are collected first: a handler may add, remove or destroy components.
bool Deliver(SceneNode& node, std::string_view where, bool (*accepts)(Component&),
             const std::function<void(Component&)>& call) {
  std::vector<WeakRef<Component>> receivers;
  for (const auto& c : node.components())
    if (!c->destroyed() && c->isActiveAndEnabled() && accepts(*c)) receivers.emplace_back(c.get());
  if (receivers.empty()) return false;
  // Checked again just before each call, because an earlier handler may have destroyed or disabled
  // this component.
  for (auto& w : receivers)
    if (Component* c = w.get(); c && c->isActiveAndEnabled()) node.engine().SafeCall(c, where, [&] { call(*c); });
  return true;
}

// As a plain function for each handler type, its address fits the accepts parameter. The cast goes
// by the object's real type, so one component can answer to several handler interfaces.
template <class Handler>
bool Is(Component& c) {
  return dynamic_cast<Handler*>(&c) != nullptr;
}

// The first node from `node` up to the root with a live handler of the kind, or null.
SceneNode* HandlerNode(SceneNode* node, bool (*accepts)(Component&)) {
  for (SceneNode* n = node; n; n = n->parent())
    for (const auto& c : n->components())
      if (!c->destroyed() && c->isActiveAndEnabled() && accepts(*c)) return n;
  return nullptr;
}

// Only the nearest node with a handler gets the event; handlers further up are not called. The
// node is chosen before delivery, so a handler that changes the tree does not alter the result.
SceneNode* Bubble(SceneNode& target, std::string_view where, bool (*accepts)(Component&),
                  const std::function<void(Component&)>& call) {
  SceneNode* n = HandlerNode(&target, accepts);
  if (n) Deliver(*n, where, accepts, call);
  return n;
}

// The returned function keeps a reference to data, so it must not outlive it, and all receivers
// share one object: a change made by one handler is seen by the next. The reference cast throws on
// a component of another type, so pair this with Is of the same Handler.
template <class Handler, class Data>
std::function<void(Component&)> Calling(void (Handler::*method)(Data&), Data& data) {
  return [method, &data](Component& c) { (dynamic_cast<Handler&>(c).*method)(data); };
}

}  // namespace

SceneNode* UiInput::PointerDown(SceneNode& target, PointerEventData data) {
  Engine::CallScope scope(engine());
  data.input = this;
  return Bubble(target, "OnPointerDown", &Is<IPointerDownHandler>, Calling(&IPointerDownHandler::OnPointerDown, data));
}

SceneNode* UiInput::PointerUp(SceneNode& target, PointerEventData data) {
  Engine::CallScope scope(engine());
  data.input = this;
  return Bubble(target, "OnPointerUp", &Is<IPointerUpHandler>, Calling(&IPointerUpHandler::OnPointerUp, data));
}

// Delivers the click alone: it neither needs an earlier press nor touches the press records.
SceneNode* UiInput::PointerClick(SceneNode& target, PointerEventData data) {
  Engine::CallScope scope(engine());
  data.input = this;
  return Bubble(target, "OnPointerClick", &Is<IPointerClickHandler>,
                Calling(&IPointerClickHandler::OnPointerClick, data));
}

SceneNode* UiInput::BeginDrag(SceneNode& target, PointerEventData data) {
  Engine::CallScope scope(engine());
  data.input = this;
  return Bubble(target, "OnBeginDrag", &Is<IBeginDragHandler>, Calling(&IBeginDragHandler::OnBeginDrag, data));
}

SceneNode* UiInput::Drag(SceneNode& target, PointerEventData data) {
  Engine::CallScope scope(engine());
  data.input = this;
  return Bubble(target, "OnDrag", &Is<IDragHandler>, Calling(&IDragHandler::OnDrag, data));
}

SceneNode* UiInput::EndDrag(SceneNode& target, PointerEventData data) {
  Engine::CallScope scope(engine());
  data.input = this;
  return Bubble(target, "OnEndDrag", &Is<IEndDragHandler>, Calling(&IEndDragHandler::OnEndDrag, data));
}

// Does not bubble and leaves the hovered node as it was; null means the target had no live
// handler.
SceneNode* UiInput::PointerEnter(SceneNode& target, PointerEventData data) {
  Engine::CallScope scope(engine());
  data.input = this;
  return Deliver(target, "OnPointerEnter", &Is<IPointerEnterHandler>,
                 Calling(&IPointerEnterHandler::OnPointerEnter, data))
             ? &target
             : nullptr;
}

SceneNode* UiInput::PointerExit(SceneNode& target, PointerEventData data) {
  Engine::CallScope scope(engine());
  data.input = this;
  return Deliver(target, "OnPointerExit", &Is<IPointerExitHandler>, Calling(&IPointerExitHandler::OnPointerExit, data))
             ? &target
             : nullptr;
}

SceneNode* UiInput::Submit(SceneNode& target) {
  Engine::CallScope scope(engine());
  BaseEventData data{this};
  return Bubble(target, "OnSubmit", &Is<ISubmitHandler>, Calling(&ISubmitHandler::OnSubmit, data));
}

SceneNode* UiInput::SubmitSelected() {
  // Submit bubbles, so an ancestor of the selected node may be the one that handles it.
  SceneNode* node = m_selected.get();
  return node ? Submit(*node) : nullptr;
}

void UiInput::SetSelected(SceneNode* node) {
  if (m_selecting) {
    engine().log().Write(LogType::Error, "UiInput: selecting while a selection change is delivered; ignored");
    return;
  }
  // Selecting the node that is already selected sends no events.
  if (node == m_selected.get()) return;
  Engine::CallScope scope(engine());
  m_selecting = true;
  BaseEventData data{this};
  if (SceneNode* old = m_selected.get())
    Deliver(*old, "OnDeselect", &Is<IDeselectHandler>, Calling(&IDeselectHandler::OnDeselect, data));
  // Changed between the two deliveries: deselect handlers still see the old selection, select
  // handlers already see the new one.
  m_selected = node;
  if (node) Deliver(*node, "OnSelect", &Is<ISelectHandler>, Calling(&ISelectHandler::OnSelect, data));
  m_selecting = false;
}

void UiInput::MoveTo(SceneNode* over, int pointerId) {
  PointerState& pointer = m_pointers[pointerId];
  SceneNode* old = pointer.hovered.get();
  if (old == over) return;
  Engine::CallScope scope(engine());
  // The nearest ancestor shared by both nodes gets neither event. Moving between two buttons of
  // one panel exits the first and enters the second; moving from a button to its panel only exits
  // the button. With no shared node, both whole chains are notified.
  SceneNode* common = nullptr;
  for (SceneNode* a = old; a && !common; a = a->parent())
    for (SceneNode* b = over; b; b = b->parent())
      if (a == b) {
        common = a;
        break;
      }
  PointerEventData data;
  data.input = this;
  data.pointerId = pointerId;
  // Collected first: a handler may move or destroy nodes of either chain.
  std::vector<WeakRef<SceneNode>> exits, enters;
  for (SceneNode* n = old; n && n != common; n = n->parent()) exits.emplace_back(n);
  for (SceneNode* n = over; n && n != common; n = n->parent()) enters.emplace_back(n);
  // Set before any handler runs, so hovered() already reports the new node inside exit handlers.
  pointer.hovered = over;
  for (auto& w : exits)
    if (SceneNode* n = w.get())
      Deliver(*n, "OnPointerExit", &Is<IPointerExitHandler>, Calling(&IPointerExitHandler::OnPointerExit, data));
  for (auto& w : enters)
    if (SceneNode* n = w.get())
      Deliver(*n, "OnPointerEnter", &Is<IPointerEnterHandler>, Calling(&IPointerEnterHandler::OnPointerEnter, data));
}

void UiInput::Press(SceneNode& over, PointerButton button, int pointerId) {
  Engine::CallScope scope(engine());
  // Pressing outside the selected control takes the focus away from it.
  if (HandlerNode(&over, &Is<ISelectHandler>) != m_selected.get()) SetSelected(nullptr);

  // References into a std::map survive insertions, so this one stays valid if a handler presses
  // with another pointer or button.
  PressRecord& press = m_pointers[pointerId].presses[button];
  const double now = engine().unscaledTime();
  // Worked out ahead of delivery, because the down handlers must already receive the click count.
  // The order matches the one used for taken below.
  SceneNode* expected = HandlerNode(&over, &Is<IPointerDownHandler>);
  if (!expected) expected = HandlerNode(&over, &Is<IPointerClickHandler>);
  // Each press is measured against the one before: presses of one node at 10.0, 10.2 and 10.6
  // seconds count 1, 2 and 1. A third quick press would count 3.
  const bool repeat = expected && expected == press.lastClickNode.get() && now - press.lastPressTime < kMultiClickSeconds;
  const int clickCount = repeat ? press.data.clickCount + 1 : 1;
  // Clears what the last press left behind; the old click count has been read by now.
  press.data = PointerEventData{};
  press.data.input = this;
  press.data.button = button;
  press.data.pointerId = pointerId;
  press.data.pressTime = now;
  press.data.clickCount = clickCount;

  SceneNode* taken = Bubble(over, "OnPointerDown", &Is<IPointerDownHandler>,
                            Calling(&IPointerDownHandler::OnPointerDown, press.data));
  if (!taken) taken = HandlerNode(&over, &Is<IPointerClickHandler>);
  // Null when no node above has a down or click handler, and Release then does nothing.
  press.node = taken;
  press.lastClickNode = taken;
  press.lastPressTime = now;
}

void UiInput::Release(SceneNode* over, PointerButton button, int pointerId) {
  // Uses find, so a release without a press creates no records.
  auto pointer = m_pointers.find(pointerId);
  if (pointer == m_pointers.end()) return;
  auto found = pointer->second.presses.find(button);
  if (found == pointer->second.presses.end()) return;
  PressRecord& press = found->second;
  SceneNode* pressed = press.node.get();
  if (!pressed) return;
  Engine::CallScope scope(engine());
  // Cleared before delivery, so a release made from inside a handler finds no press and cannot
  // send up twice.
  press.node.reset();
  // A copy, since a handler may press again and rewrite the record.
  PointerEventData data = press.data;
  // Goes to the pressed node without bubbling: if it has no up handler, its ancestors are not
  // asked.
  Deliver(*pressed, "OnPointerUp", &Is<IPointerUpHandler>, Calling(&IPointerUpHandler::OnPointerUp, data));
  // Looked up after the up handlers ran: one of them may have moved or disabled nodes.
  if (over && !pressed->destroyed() && HandlerNode(over, &Is<IPointerClickHandler>) == pressed)
    Deliver(*pressed, "OnPointerClick", &Is<IPointerClickHandler>,
            Calling(&IPointerClickHandler::OnPointerClick, data));
}

void UiInput::Tap(SceneNode& target, PointerButton button, int pointerId) {
  Engine::CallScope scope(engine());
  WeakRef<SceneNode> alive(&target);
  MoveTo(&target, pointerId);
  // The enter, exit or down handlers may destroy the target, so it is checked after each step.
  if (!alive) return;
  Press(target, button, pointerId);
  if (!alive) return;
  Release(&target, button, pointerId);
}

SceneNode* UiInput::hovered(int pointerId) const {
  auto it = m_pointers.find(pointerId);
  return it == m_pointers.end() ? nullptr : it->second.hovered.get();
}

SceneNode* UiInput::pressed(PointerButton button, int pointerId) const {
  auto it = m_pointers.find(pointerId);
  if (it == m_pointers.end()) return nullptr;
  auto p = it->second.presses.find(button);
  return p == it->second.presses.end() ? nullptr : p->second.node.get();
}

}  // namespace quorvel
