/*
 * Colours and fade time are settled at creation, and AddTarget puts later entries through the same
 * filling step. Press, release and setInteractable then all go through FadeAll, which picks one of
 * the three colours by member pointer. The button hears of a press or release after the fades are
 * started.
 */
#include "ui/button_transition_graphic.h"

namespace quorvel {

void ButtonTransitionGraphic::onCreate() {
  if (!button) button = node().GetComponent<SelectableControl>();
  if (targetGraphics.empty()) {
    // With nothing to tint, the component removes itself before any colour or fade time is taken.
    engine().Destroy(*this);
    return;
  }
  for (TransGraphic& entry : targetGraphics) TakeButtonColors(entry);
  if (SelectableControl* control = button.get()) mDuration = control->colors.fadeDuration;
}

void ButtonTransitionGraphic::TakeButtonColors(TransGraphic& entry) const {
  SelectableControl* control = button.get();
  if (!control) return;
  // Only an alpha of exactly 0 counts as unset; a colour with alpha 0.01 is kept.
  if (entry.pressColor.a == 0) entry.pressColor = control->colors.pressedColor;
  if (entry.defaultColor.a == 0) entry.defaultColor = control->colors.normalColor;
  if (entry.disableColor.a == 0) entry.disableColor = control->colors.disabledColor;
}

void ButtonTransitionGraphic::AddTarget(TransGraphic entry) {
  TakeButtonColors(entry);
  targetGraphics.push_back(std::move(entry));
}

void ButtonTransitionGraphic::FadeAll(Color TransGraphic::*which) {
  for (const TransGraphic& entry : targetGraphics)
    if (Graphic* g = entry.targetGraphics.get()) g->CrossFadeColor(entry.*which, mDuration, true, true);
}

void ButtonTransitionGraphic::setInteractable(bool value) {
  mInteractable = value;
  FadeAll(value ? &TransGraphic::defaultColor : &TransGraphic::disableColor);
}

// False once the button is gone, so callers may dereference `button` after a true result.
bool ButtonTransitionGraphic::PassOn() const {
  SelectableControl* control = button.get();
  return control && &control->node() != &node();
}

void ButtonTransitionGraphic::OnPointerDown(PointerEventData& data) {
  if (!mInteractable) return;
  FadeAll(&TransGraphic::pressColor);
  if (PassOn()) button->OnPointerDown(data);
}

void ButtonTransitionGraphic::OnPointerUp(PointerEventData& data) {
  if (!mInteractable) return;
  FadeAll(&TransGraphic::defaultColor);
  if (PassOn()) button->OnPointerUp(data);
}

}  // namespace quorvel
