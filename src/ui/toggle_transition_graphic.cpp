/*
 * Creation resolves the toggle, the graphic and the colours; the start step then subscribes to the
 * toggle and sets the matching colour at once, without a fade. Later changes fade through the
 * single handle mTween, which is cancelled before each new colour is applied. The component
 * destroys itself unless it finds a toggle with the ColorTint transition.
 */
#include "ui/toggle_transition_graphic.h"

namespace quorvel {

void ToggleTransitionGraphic::onCreate() {
  if (!toggle)
    for (SceneNode* n = &node(); n && !toggle; n = n->parent()) toggle = n->GetComponent<ToggleControl>();
  ToggleControl* t = toggle.get();
  if (!t || t->transition != SelectableTransition::ColorTint) {
    engine().Destroy(*this);
    return;
  }
  if (!targetGraphic) targetGraphic = node().GetComponent<Graphic>();
  if (Graphic* g = targetGraphic.get()) mTextComp = g->node().GetComponent<TextLabel>();
  // Alpha 0 means unset, so a fully transparent colour passed in is replaced whenever the toggle
  // has the matching graphic.
  if (offColor.a == 0)
    if (Graphic* check = t->graphic.get()) offColor = check->color;
  if (onColor.a == 0)
    if (Graphic* background = t->targetGraphic.get()) onColor = background->color;
  mDuration = t->colors.fadeDuration;
}

void ToggleTransitionGraphic::onStart() {
  ToggleControl* t = toggle.get();
  if (!t) return;
  WeakRef<ToggleTransitionGraphic> self(this);
  t->onValueChanged().AddListener([self](bool isOn) {
    if (ToggleTransitionGraphic* me = self.get()) me->OnValueChanged(isOn);
  });
  ChangeTargetColor(t->isOn());
}

void ToggleTransitionGraphic::ChangeTargetColor(bool isOn) {
  Tweens::Cancel(mTween);
  if (Graphic* g = targetGraphic.get()) g->color = isOn ? onColor : offColor;
}

void ToggleTransitionGraphic::OnValueChanged(bool isOn) {
  Tweens::Cancel(mTween);  // a quick second change must not be undone by the first fade ending
  const Color to = isOn ? onColor : offColor;
  // A label on the graphic's node takes precedence, and the graphic itself is then not tweened.
  if (TextLabel* label = mTextComp.get()) mTween = Tweens::TextColor(*label, to, mDuration);
  else if (Graphic* g = targetGraphic.get()) mTween = Tweens::ColorOf(*g, to, mDuration);
}

}  // namespace quorvel
