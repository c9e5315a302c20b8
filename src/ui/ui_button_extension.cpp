/*
 * Pointer handlers keep the pressed and inside flags, and the action methods check those flags and
 * the button's state before they invoke listeners. A press also starts a watcher task, which looks
 * once a frame and reports long presses until the pressed flag falls. Release and exit report
 * first and clear their flag afterwards, because their actions require it to be still set. The
 * static helpers stand apart from this and build nodes in the current engine.
 */
#include "ui/ui_button_extension.h"

namespace quorvel {

// ---- Caption

TextLabel* UIButtonExtension::getText() const {
  const auto& children = node().children();
  for (const auto& child : children)
    if (!child->destroyed() && child->name() == "Text")
      if (auto* label = child->GetComponent<TextLabel>()) return label;
  // The fallback looks at just the first child that isn't destroyed: if that one has no label the
  // result is null, even when a later child has one.
  for (const auto& child : children)
    if (!child->destroyed()) return child->GetComponent<TextLabel>();
  return nullptr;
}

std::optional<std::string> UIButtonExtension::text() const {
  if (TextLabel* label = getText()) return label->text;
  return std::nullopt;
}

void UIButtonExtension::setText(std::string value) {
  // Without a caption label the value is dropped silently.
  if (TextLabel* label = getText()) label->text = std::move(value);
}

// ---- Actions

void UIButtonExtension::Press() {
  if (!IsActive() || !IsInteractable()) return;
  m_OnClick.Invoke();
}

void UIButtonExtension::Down() {
  if (!IsActive() || !IsInteractable()) return;
  m_OnDown.Invoke();
  // A listener may have disabled or destroyed the button: a watcher there could never report.
  if (!IsActive()) return;
  // A tap's watcher wakes only next frame to see its release: a press before then would find it
  // still waiting, and two watchers would each report the long press.
  if (m_watcher.valid()) StopTask(m_watcher);
  m_watcher = StartTask(grow());
}

void UIButtonExtension::Up() {
  if (!IsActive() || !IsInteractable() || !isPointerDown) return;
  m_OnUp.Invoke();
}

// Unlike press and release, entry and exit are reported even when the button isn't interactable.
void UIButtonExtension::Enter() {
  if (!IsActive()) return;
  m_OnEnter.Invoke();
}

void UIButtonExtension::Exit() {
  if (!IsActive() || !isPointerInside) return;
  m_OnExit.Invoke();
}

// Interactability isn't tested here, so a button that loses it while held still reports its long
// press.
void UIButtonExtension::LongClick() {
  if (!IsActive() || !isPointerDown) return;
  m_OnLongClick.Invoke();
}

// ---- Event handling: only the primary button presses, releases and clicks

void UIButtonExtension::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  // Set before Down, because the watcher started there runs only while this flag holds.
  isPointerDown = true;
  Down();
  SelectableControl::OnPointerDown(data);
}

void UIButtonExtension::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  // If the button stopped being interactable while held, Up reports nothing, yet the flag is still
  // cleared below and the watcher ends.
  Up();
  isPointerDown = false;
  SelectableControl::OnPointerUp(data);
}

void UIButtonExtension::OnPointerEnter(PointerEventData& data) {
  SelectableControl::OnPointerEnter(data);
  isPointerInside = true;
  Enter();
}

void UIButtonExtension::OnPointerExit(PointerEventData& data) {
  Exit();
  isPointerInside = false;
  SelectableControl::OnPointerExit(data);
}

void UIButtonExtension::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  Press();
}

void UIButtonExtension::OnSubmit(BaseEventData&) {
  Press();
  // A click listener may have disabled the button, so its state is checked again before the flash.
  if (!IsActive() || !IsInteractable()) return;
  FlashPressed();
}

void UIButtonExtension::onDisable() {
  SelectableControl::onDisable();
  // A disabled button can't count on a later release or exit event, so both flags are dropped
  // here; otherwise it could come back still counted as held.
  isPointerDown = false;
  isPointerInside = false;
  StopAllTasks();  // the engine would only pause them
}

// ---- FrameTasks

FrameTask UIButtonExtension::grow() {
  downTime = static_cast<float>(engine().time());
  while (isPointerDown) {
    const float now = static_cast<float>(engine().time());
    // The wait must be exceeded, not just reached: with 1.5 and a press at 10.0, a frame at 11.5
    // still waits and one at 11.6 reports. A repeat then needs a time past 13.1, as the new wait
    // starts at the frame that reported.
    if (now - downTime > onLongWaitTime) {
      LongClick();
      // When repeating, onLongWaitTime must be zero or more, or the test above would hold again
      // without a frame passing.
      if (!onLongContinue) co_return;
      downTime = now;  // checked again at once: no time has passed, so this waits a frame
    } else {
      co_await NextFrame();
    }
  }
}


// ---- Building UI nodes

Engine& UIButtonExtension::CurrentEngine() {
  Engine* engine = Engine::Current();
  if (!engine) throw std::logic_error("UIButtonExtension: no engine to create UI nodes in");
  return *engine;
}

SceneNode& UIButtonExtension::CreateUIElementRoot(const std::string& name, Vector2 size) {
  SceneNode& child = CurrentEngine().CreateNode(name);
  child.AddComponent<UiRect>().sizeDelta = size;
  return child;
}

SceneNode& UIButtonExtension::CreateUIElementRoot(const std::string& name, float w, float h) {
  return CreateUIElementRoot(name, Vector2{w, h});
}

SceneNode& UIButtonExtension::CreateUIObject(const std::string& name, SceneNode* parent) {
  SceneNode& go = CurrentEngine().CreateNode(name);
  go.AddComponent<UiRect>();
  SetParentAndAlign(go, parent);
  return go;
}

SceneNode& UIButtonExtension::CreateUIText(const std::string& name, const std::string& text, SceneNode* parent) {
  SceneNode& go = CreateUIObject(name, parent);
  auto& lbl = go.AddComponent<TextLabel>();
  lbl.text = text;
  lbl.alignment = TextAlignment::MiddleCenter;
  SetDefaultTextValues(lbl);
  if (auto* rect = go.GetComponent<UiRect>()) {
    // With the anchors at opposite corners, sizeDelta is the excess over the parent's size, so
    // zero gives a 200 by 60 label in a 200 by 60 parent.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
  }
  return go;
}

void UIButtonExtension::SetDefaultTextValues(TextLabel& lbl) { lbl.color = Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}; }

void UIButtonExtension::SetParentAndAlign(SceneNode& child, SceneNode* parent) {
  // Without a parent the child stays unattached and keeps its own layer.
  if (!parent) return;
  child.setParent(parent);  // local placement is kept as it is, not the world position
  SetLayerRecursively(child, parent->layer());
}

void UIButtonExtension::SetLayerRecursively(SceneNode& go, int layer) {
  go.setLayer(layer);
  for (const auto& child : go.children()) SetLayerRecursively(*child, layer);
}

SceneNode& UIButtonExtension::CreateNewUI() {
  SceneNode& root = CurrentEngine().CreateNode("Canvas");
  root.setLayer(NameToLayer("UI"));
  root.AddComponent<UiCanvas>().renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  root.AddComponent<UiCanvasScaler>();
  root.AddComponent<UiRaycaster>();
  return root;
}

// Searches each subtree in full before the next sibling, so a deep match under the first child
// beats the second child itself. Destroyed children are skipped, but the starting node isn't
// tested for that; the caller does it.
SceneNode* UIButtonExtension::FindNodeIncludingInactive(const SceneNode& root, std::string_view name) {
  if (root.name() == name) return const_cast<SceneNode*>(&root);
  for (const auto& child : root.children())
    if (!child->destroyed())
      if (SceneNode* n = FindNodeIncludingInactive(*child, name)) return n;
  return nullptr;
}

}  // namespace quorvel
