// ToggleControl: a selectable control with an on/off state.
#pragma once

#include "engine/ui/selectable_control.h"
#include "engine/ui/toggle_group.h"

namespace quorvel {

enum class ToggleTransition {
  None,  // the check graphic appears and disappears at once
  Fade,  // the check graphic fades in and out
};

// The mark the renderer draws for a toggle that has no check graphic of its own.
enum class ToggleMark {
  None,      // nothing: the toggle's face (or the author's graphics) shows the state
  CheckBox,  // a box at the left of the row, checked while on (leave room for it in the row's text)
};

// How a toggle looks when the scene gives it no graphics. A toggle without a target graphic is
// drawn as a plain face in `offColor` or `onColor`, tinted by its state colours; a toggle without a
// check graphic shows `mark`. The defaults are the app's palette: a light grey face, a soft blue one
// while on, a grey-blue box outline and the blue of the app's buttons for the check.
struct ToggleLook {
  ToggleMark mark{ToggleMark::None};
  Color offColor{0.93f, 0.94f, 0.97f, 1};
  Color onColor{0.80f, 0.89f, 1.0f, 1};
  Color boxColor{0.55f, 0.58f, 0.68f, 1};
  Color checkColor{0.18f, 0.56f, 1.0f, 1};
};

// A selectable control with an on/off state that a click or submit flips; the check graphic shows
// while on. In a group, switching one on switches the others off first, and the last one on cannot
// be switched off unless the group allows it.
class ToggleControl : public SelectableControl, public IPointerClickHandler, public ISubmitHandler {
 public:
  static constexpr float kCheckFadeSeconds = 0.1f;

  ToggleTransition toggleTransition{ToggleTransition::Fade};
  WeakRef<Graphic> graphic;  // the check graphic: shown while on, faded out while off; null for none
  ToggleLook look;

  bool isOn() const { return m_isOn; }
  void setIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  UiEvent<bool>& onValueChanged() { return m_onValueChanged; }
  ToggleGroup* group() const { return m_group.get(); }
  void setGroup(ToggleGroup* group);
  // Sets the check graphic (null: none) and shows it as the state is.
  void setGraphic(Graphic* check);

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
