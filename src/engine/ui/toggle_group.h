// ToggleGroup: at most one of its toggles is on (exactly one unless allowSwitchOff). A toggle joins
// the group it names while it is active and enabled, in the order it became so.
//
//   auto& group = tabs.AddComponent<ToggleGroup>();
//   toggleA.setGroup(&group);  toggleB.setGroup(&group);
//   toggleB.setIsOn(true);     // switches A off first, then B reports true
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine_object.h"

namespace quorvel {

class ToggleControl;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff{false};  // every toggle may be off

  // The registered toggles, in order of registration (live ones only).
  [[nodiscard]] std::vector<ToggleControl*> toggles() const;
  // The registered toggles that are on, in the same order.
  [[nodiscard]] std::vector<ToggleControl*> ActiveToggles() const;
  [[nodiscard]] bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  // Switches every other toggle off (their listeners hear it unless !sendCallback).
  void NotifyToggleOn(ToggleControl& toggle, bool sendCallback = true);
  void SetAllTogglesOff(bool sendCallback = true);

  void RegisterToggle(ToggleControl& toggle);
  void UnregisterToggle(ToggleControl& toggle);

 private:
  std::vector<WeakRef<ToggleControl>> m_toggles;
};

}  // namespace quorvel
