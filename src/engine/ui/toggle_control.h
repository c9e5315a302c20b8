// ToggleControl: a selectable control with an on/off state.
#pragma once

#include "engine/ui/selectable_control.h"
#include "engine/ui/toggle_group.h"

namespace quorvel {

enum class ToggleTransition {
  None,  // the check graphic appears and disappears at once
  Fade,  // the check graphic fades in and out
};

// A selectable control with an on/off state that a click or submit flips; the check graphic shows
// while on. In a group, switching one on switches the others off first, and the last one on cannot
// be switched off unless the group allows it.
class ToggleControl : public SelectableControl, public IPointerClickHandler, public ISubmitHandler {
 public:
  static constexpr float kCheckFadeSeconds = 0.1f;

  ToggleTransition toggleTransition{ToggleTransition::Fade};
  WeakRef<Graphic> graphic;  // the check graphic

  bool isOn() const { return m_isOn; }
  void setIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  UiEvent<bool>& onValueChanged() { return m_onValueChanged; }
  ToggleGroup* group() const { return m_group.get(); }
  void setGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
  void onEnable() override;
  void onDisable() override;

 private:
  void Set(bool on, bool notify);
  void InternalToggle();
  void PlayEffect(bool instant);

  WeakRef<ToggleGroup> m_group;
  bool m_isOn{false};
  UiEvent<bool> m_onValueChanged;
};

}  // namespace quorvel
