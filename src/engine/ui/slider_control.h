// SliderControl: a selectable control holding a value from 0 to 1.
#pragma once

#include "engine/ui/selectable_control.h"

namespace quorvel {

// A selectable control holding a value from 0 to 1 (a progress bar when not interactable).
class SliderControl : public SelectableControl {
 public:
  float value() const { return m_value; }
  // Clamped to [0, 1] (NaN counts as 0); listeners hear only real changes.
  void setValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  UiEvent<float>& onValueChanged() { return m_onValueChanged; }

 private:
  void Set(float value, bool notify);

  float m_value{0};
  UiEvent<float> m_onValueChanged;
};

}  // namespace quorvel
