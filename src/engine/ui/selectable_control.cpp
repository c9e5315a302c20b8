/*
 * Turns pointer and selection events into one visual state and shows it on the target graphic. The
 * handlers record flags for pressed, inside and selected; currentSelectionState derives the state
 * from these and the interactable flag, and DoStateTransition shows it as a tint fade or a sprite
 * override. Because the state is derived afresh each time, m_visualState only remembers what was
 * last shown. A submit flash shows Pressed without touching the flags, and a frame task then
 * returns to the derived state.
 */
#include "engine/ui/selectable_control.h"

#include "engine/engine.h"
#include "engine/ui/ui_input.h"

namespace quorvel {

void SelectableControl::onCreate() {
  if (!targetGraphic) targetGraphic = node().GetComponent<Graphic>();
}

void SelectableControl::onEnable() {
  m_pointerDown = false;
  DoStateTransition(currentSelectionState(), true);
}

// The neutral look is written straight to the graphic, with a zero fade, because DoStateTransition
// returns early once the node is inactive in the hierarchy.
void SelectableControl::onDisable() {
  m_pointerInside = false;
  m_pointerDown = false;
  m_hasSelection = false;
  m_visualState = SelectionState::Normal;
  if (Graphic* g = targetGraphic.get()) {
    if (transition == SelectableTransition::ColorTint) g->CrossFadeColor(Color{1, 1, 1, 1}, 0, true, true);
    if (transition == SelectableTransition::SpriteSwap)
      if (auto* image = dynamic_cast<ImageView*>(g)) image->overrideSprite.clear();
  }
}

void SelectableControl::setInteractable(bool interactable) {
  if (m_interactable == interactable) return;
  // Changed before the selection is given up, so an OnDeselect that arrives during SetSelected
  // finds the control not interactable and starts no transition of its own.
  m_interactable = interactable;
  if (!interactable)
    if (UiInput* input = m_selectedBy.get(); input && input->selected() == &node()) input->SetSelected(nullptr);
  DoStateTransition(currentSelectionState(), false);
}

// The first match wins, so the order is the priority: a selected control with the pointer over it
// shows Selected, not Highlighted.
SelectionState SelectableControl::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_pointerDown) return SelectionState::Pressed;
  if (m_hasSelection) return SelectionState::Selected;
  if (m_pointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void SelectableControl::DoStateTransition(SelectionState state, bool instant) {
  if (destroyed() || !node().activeInHierarchy()) return;
  // Recorded before the graphic is looked up, so visualState() is right even for a control without
  // one.
  m_visualState = state;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (transition) {
    case SelectableTransition::None: break;
    case SelectableTransition::ColorTint: {
      Color c = colors.normalColor;
      switch (state) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
      }
      g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
      break;
    }
    case SelectableTransition::SpriteSwap: {
      auto* image = dynamic_cast<ImageView*>(g);
      if (!image) break;
      switch (state) {
        case SelectionState::Normal: image->overrideSprite.clear(); break;
        case SelectionState::Highlighted: image->overrideSprite = spriteState.highlightedSprite; break;
        case SelectionState::Pressed: image->overrideSprite = spriteState.pressedSprite; break;
        case SelectionState::Selected: image->overrideSprite = spriteState.selectedSprite; break;
        case SelectionState::Disabled: image->overrideSprite = spriteState.disabledSprite; break;
      }
      break;
    }
  }
}

void SelectableControl::EvaluateAndTransitionToSelectionState() {
  // A control that cannot be used keeps showing Disabled whatever the pointer does.
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(currentSelectionState(), false);
}

void SelectableControl::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  if (IsInteractable() && navigation != NavigationMode::None && data.input) data.input->SetSelected(&node());
  // Recorded even while the control is not interactable: if it becomes interactable with the
  // button still held, it shows Pressed.
  m_pointerDown = true;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  m_pointerDown = false;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnPointerEnter(PointerEventData&) {
  m_pointerInside = true;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnPointerExit(PointerEventData&) {
  // Leaves m_pointerDown alone, so a control pressed and then left stays Pressed until the button
  // is released.
  m_pointerInside = false;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnSelect(BaseEventData& data) {
  m_hasSelection = true;
  // Kept so that setInteractable can later ask this input whether the node is still its selection.
  m_selectedBy = data.input;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnDeselect(BaseEventData&) {
  m_hasSelection = false;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::FlashPressed() {
  DoStateTransition(SelectionState::Pressed, false);
  StartTask(OnFinishSubmit());
}

// Counts whole frames: with a fade of 0.1 s and frames of 0.04 s it waits three (0.04, 0.08,
// 0.12). A zero fade awaits none.
FrameTask SelectableControl::OnFinishSubmit() {
  const float fadeTime = colors.fadeDuration;
  float elapsed = 0;
  while (elapsed < fadeTime) {
    co_await NextFrame();
    elapsed += static_cast<float>(engine().unscaledDeltaTime());
  }
  // Derived now rather than before the wait, so events during the flash count.
  DoStateTransition(currentSelectionState(), false);
}

void ButtonControl::onDisable() {
  SelectableControl::onDisable();
  StopAllTasks();  // a paused flash would otherwise resume on the next enable
}

}  // namespace quorvel
