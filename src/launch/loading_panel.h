// LoadingPanel: the status text and progress bar under every launcher prompt.
//
//   node.AddComponent<LoadingPanel>(&statusLabel, &progressSlider);
#pragma once

#include <string_view>

#include "launch/base_launcher_ui.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

class LoadingPanel : public BaseLancherUI {
 public:
  LoadingPanel(TextLabel* text, SliderControl* slider) : mText(text), mSlider(slider) {}

  void onStart() override { SetText("正在更新..."); }
  void SetProgress(float value);
  void SetText(std::string_view text);

  TextLabel* text() const { return mText.get(); }
  SliderControl* slider() const { return mSlider.get(); }

 private:
  WeakRef<TextLabel> mText;
  WeakRef<SliderControl> mSlider;
};

}  // namespace quorvel
