/*
 * Keeps an on/off state and fades the graphic to match it. Primary clicks and submits go through
 * InternalToggle, which ignores them unless the control is active and interactable.
 */
#include "platform/ui/toggle_control.h"

namespace quorvel {

void ToggleControl::onEnable() {
  SelectableControl::onEnable();
  PlayEffect(true);
}

void ToggleControl::Set(bool on, bool notify) {
  // An unchanged value ends here, with no fade and no event, so a listener may set the same value
  // again without looping.
  if (m_isOn == on) return;
  m_isOn = on;
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (notify) m_onValueChanged.Invoke(m_isOn);
}

void ToggleControl::PlayEffect(bool instant) {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(m_isOn ? 1.0f : 0.0f, instant ? 0.0f : kCheckFadeSeconds, true);
}

void ToggleControl::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  setIsOn(!m_isOn);
}

void ToggleControl::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  InternalToggle();
}

void ToggleControl::OnSubmit(BaseEventData&) { InternalToggle(); }

}  // namespace quorvel
