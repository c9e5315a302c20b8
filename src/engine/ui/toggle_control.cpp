/*
 * Flips an on/off state, fades the check graphic to match and keeps the toggle's group in step.
 * Clicks, submits and setIsOn all end in Set, which applies the group's rule before changing
 * anything and notifies its own listeners last. Enabling joins the group and disabling leaves it.
 */
#include "engine/ui/toggle_control.h"

namespace quorvel {

void ToggleControl::onEnable() {
  SelectableControl::onEnable();
  if (ToggleGroup* g = m_group.get()) g->RegisterToggle(*this);
  PlayEffect(true);
}

void ToggleControl::onDisable() {
  SelectableControl::onDisable();
  if (ToggleGroup* g = m_group.get()) g->UnregisterToggle(*this);
}

void ToggleControl::setGroup(ToggleGroup* group) {
  if (ToggleGroup* old = m_group.get()) old->UnregisterToggle(*this);
  m_group = group;
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(*this);
    if (m_isOn) group->NotifyToggleOn(*this);
  }
}

void ToggleControl::setGraphic(Graphic* check) {
  graphic = check;
  PlayEffect(true);
}

void ToggleControl::Set(bool on, bool notify) {
  if (m_isOn == on) return;
  ToggleGroup* g = m_group.get();
  const bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
  if (grouped && !on && !g->allowSwitchOff) {
    bool otherOn = false;
    for (ToggleControl* t : g->ActiveToggles()) otherOn = otherOn || t != this;
    if (!otherOn) return;  // the group's last toggle that is on stays on
  }
  // Must come before NotifyToggleOn. With A on and B switching on, A's own Set(false) looks for
  // another toggle that is on and finds B; otherwise A would refuse to switch off.
  m_isOn = on;
  if (grouped && on) g->NotifyToggleOn(*this, notify);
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
