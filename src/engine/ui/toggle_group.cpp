/*
 * Keeps weak references to the registered toggles and switches them off on request. It changes
 * them through their own setters, and those call back into ActiveToggles to decide whether the
 * last one on may go off.
 */
#include "engine/ui/toggle_group.h"

#include "engine/ui/toggle_control.h"

namespace quorvel {

std::vector<ToggleControl*> ToggleGroup::toggles() const {
  std::vector<ToggleControl*> out;
  for (const auto& t : m_toggles)
    if (ToggleControl* toggle = t.get()) out.push_back(toggle);
  return out;
}

std::vector<ToggleControl*> ToggleGroup::ActiveToggles() const {
  std::vector<ToggleControl*> out;
  for (ToggleControl* toggle : toggles())
    if (toggle->isOn()) out.push_back(toggle);
  return out;
}

void ToggleGroup::NotifyToggleOn(ToggleControl& toggle, bool sendCallback) {
  for (ToggleControl* other : toggles()) {
    if (other == &toggle) continue;
    if (sendCallback) other->setIsOn(false);
    else other->SetIsOnWithoutNotify(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool oldAllow = allowSwitchOff;
  // Lifted for the loop, since the last toggle still on would otherwise refuse to switch off.
  allowSwitchOff = true;
  for (ToggleControl* toggle : toggles()) {
    if (sendCallback) toggle->setIsOn(false);
    else toggle->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = oldAllow;
}

void ToggleGroup::RegisterToggle(ToggleControl& toggle) {
  // Registering again keeps the toggle's place, so setGroup and onEnable may both register it.
  // Dead references are dropped only when a new toggle joins.
  for (const auto& t : m_toggles)
    if (t.get() == &toggle) return;
  std::erase_if(m_toggles, [](const WeakRef<ToggleControl>& t) { return !t; });
  m_toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(ToggleControl& toggle) {
  std::erase_if(m_toggles, [&](const WeakRef<ToggleControl>& t) { return !t || t.get() == &toggle; });
}

}  // namespace quorvel
