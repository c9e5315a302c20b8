/*
 * onStart looks up the wheel on the parent node and stores the axis, picture length and content
 * rectangle. onLateFrame works from these alone and does nothing if the setup found no wheel or
 * rectangle.
 */
#include "ui/infinite_image.h"

#include <cmath>

namespace quorvel {

void InfiniteImage::onStart() {
  SceneNode* up = node().parent();
  parent = up ? up->GetComponent<UiRect>() : nullptr;
  scrollView = up ? up->GetComponent<PickerWheel>() : nullptr;
  self = node().GetComponent<UiRect>();
  PickerWheel* wheel = scrollView.get();
  UiRect* rect = self.get();
  if (!wheel || !rect) return;
  mAxis = wheel->layoutAxis();
  const Vector2 size = rect->rectSize();
  // Measured before the rectangle grows, so the wrap length is one picture, not two.
  mPictureLength = mAxis == LayoutAxis::Horizontal ? size.x : size.y;
  if (mAxis == LayoutAxis::Horizontal) rect->sizeDelta.x += size.x;
  else rect->sizeDelta.y += size.y;
  content = wheel->content;
}

void InfiniteImage::onLateFrame() {
  UiRect* rect = self.get();
  UiRect* followed = content.get();
  // A length of 0 would make fmod return NaN.
  if (!rect || !followed || !(mPictureLength > 0)) return;
  // The wheel turns by its content's offset; the content's rectangle itself stays put.
  const Vector3& moved = followed->node().transform().localPosition;
  Vector2 position{moved.x, moved.y};
  // fmod keeps the sign: with length 40, an offset of 130 gives 10 and -130 gives -10. The other
  // axis is copied unwrapped.
  if (mAxis == LayoutAxis::Horizontal) position.x = std::fmod(position.x, mPictureLength);
  else position.y = std::fmod(position.y, mPictureLength);
  rect->anchoredPosition = position;
}

}  // namespace quorvel
