/*
 * Writes progress and text to the scene's controls, skipping a control whose weak reference yields
 * null.
 */
#include "launch/loading_panel.h"

namespace quorvel {

void LoadingPanel::SetProgress(float value) {
  if (SliderControl* slider = mSlider.get()) slider->setValue(value);
}

void LoadingPanel::SetText(std::string_view text) {
  if (TextLabel* label = mText.get()) label->text = std::string(text);
}

}  // namespace quorvel
