/*
 * Works out UI rectangles and canvas scale on demand. A rectangle's size depends on its parent's,
 * so rectSize and ParentSize call each other up the tree until a node has no parent rectangle;
 * there the screen size divided by the canvas scale is used. Nothing is cached, so a changed
 * anchor or screen size shows in the next call.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace quorvel {

namespace {

// The parent's size in canvas units: its rectangle, or the screen as the canvas sees it.
Vector2 ParentSize(const SceneNode& node) {
  // Only the direct parent is asked; when it has no UiRect, the screen is used even if a higher
  // ancestor has one.
  if (SceneNode* parent = node.parent())
    if (const auto* rect = parent->GetComponent<UiRect>()) return rect->rectSize();
  const SceneNode* root = &node;
  while (root->parent()) root = root->parent();
  const float scale = CanvasScaleOf(*root);
  return {static_cast<float>(node.engine().screenWidth()) / scale, static_cast<float>(node.engine().screenHeight()) / scale};
}

}  // namespace

Vector2 UiRect::rectSize() const {
  const Vector2 parentSize = ParentSize(node());
  // In a parent 400 wide, anchors 0 and 1 with sizeDelta -20 give 380; equal anchors leave
  // sizeDelta alone.
  return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

UiBox UiRect::rectInParent() const {
  const Vector2 parent = ParentSize(node());
  const Vector2 size = rectSize();
  // Parent 400, both anchors 0.5, pivot 0.5, offset 10 and width 100 put the pivot at 210 and the
  // box from 160 to 260.
  const float pivotX = parent.x * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) + anchoredPosition.x;
  const float pivotY = parent.y * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) + anchoredPosition.y;
  const Vector2 min{pivotX - size.x * pivot.x, pivotY - size.y * pivot.y};
  return {min, {min.x + size.x, min.y + size.y}};
}

void UiRect::SetSizeWithCurrentAnchors(int axis, float size) {
  const Vector2 now = rectSize();
  if (axis == 0) sizeDelta.x += size - now.x;
  else sizeDelta.y += size - now.y;
}

float UiCanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1;
  const float rw = referenceResolution.x, rh = referenceResolution.y;
  // Written as negated tests so that NaN is refused too.
  if (!(rw > 0) || !(rh > 0) || !(screenWidth > 0) || !(screenHeight > 0)) return 1;
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(screenWidth / rw, screenHeight / rh);
  const float match = Clamp01(matchWidthOrHeight);
  // Blending logarithms makes opposite ratios cancel: 2 by width and 0.5 by height at match 0.5
  // give 1, not 1.25.
  const float scale = std::exp(std::log(screenWidth / rw) * (1 - match) + std::log(screenHeight / rh) * match);
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

float CanvasScaleOf(const SceneNode& root) {
  const auto* scaler = root.GetComponent<UiCanvasScaler>();
  if (!scaler) return 1;
  return scaler->ScaleFor(static_cast<float>(root.engine().screenWidth()), static_cast<float>(root.engine().screenHeight()));
}

int NameToLayer(std::string_view name) {
  if (name == "Default") return 0;
  if (name == "UI") return 5;
  return -1;
}

}  // namespace quorvel
