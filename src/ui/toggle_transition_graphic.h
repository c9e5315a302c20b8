// ToggleTransitionGraphic: fades one graphic, or the colour of a text label, between an off and an
// on colour as its toggle changes. Colours left unset (alpha 0) are taken from the toggle's check
// graphic (off) and background (on); the fade time is the toggle's. Scene data at creation:
//
//   caption.AddComponent<ToggleTransitionGraphic>(nullptr, nullptr, grey, orange);
#pragma once

#include "engine/engine.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

class ToggleTransitionGraphic : public Component {
 public:
  explicit ToggleTransitionGraphic(ToggleControl* toggle = nullptr, Graphic* targetGraphic = nullptr,
                                   Color offColor = {0, 0, 0, 0}, Color onColor = {0, 0, 0, 0})
      : toggle(toggle), targetGraphic(targetGraphic), offColor(offColor), onColor(onColor) {}

  WeakRef<ToggleControl> toggle;  // default: the nearest toggle on this node or above
  WeakRef<Graphic> targetGraphic;  // default: the graphic on this node
  Color offColor;
  Color onColor;

  void ChangeTargetColor(bool isOn);
  void OnValueChanged(bool isOn);
  [[nodiscard]] TextLabel* textComp() const { return mTextComp.get(); }
  [[nodiscard]] float duration() const { return mDuration; }

  void onCreate() override;
  void onStart() override;

 private:
  WeakRef<TextLabel> mTextComp;
  float mDuration{0.1f};
  TweenId mTween{0};
};

}  // namespace quorvel
