// InfiniteImage: an image that repeats endlessly behind a scrolling wheel. It doubles its length
// along the wheel's axis at start and follows the wheel's content modulo its picture's length.
//
//   wheelNode.AddComponent<PickerWheel>();  auto& back = engine.CreateNode("Back", &wheelNode);
//   back.AddComponent<UiRect>().sizeDelta = {100, 40};  back.AddComponent<InfiniteImage>();
#pragma once

#include "engine/engine.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

class InfiniteImage : public ImageView {
 public:
  WeakRef<PickerWheel> scrollView;  // on the parent node
  WeakRef<UiRect> parent;
  WeakRef<UiRect> self;
  WeakRef<UiRect> content;

  [[nodiscard]] float pictureLength() const { return mPictureLength; }

  void onStart() override;
  void onLateFrame() override;

 private:
  LayoutAxis mAxis{LayoutAxis::Vertical};
  float mPictureLength{0};
};

}  // namespace quorvel
