/*
 * Stores a slider's clamped value and reports changes: at 1, setting 1.5 reports nothing.
 */
#include "engine/ui/slider_control.h"

namespace quorvel {

void SliderControl::Set(float value, bool notify) {
  const float clamped = Clamp01(value);
  if (clamped == m_value) return;
  m_value = clamped;
  if (notify) m_onValueChanged.Invoke(m_value);
}

}  // namespace quorvel
