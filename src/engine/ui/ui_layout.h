// Engine UI layout: the rectangle of a UI node, canvases, their scalers and raycasters, layers.
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/ui/ui_types.h"

namespace quorvel {

class Engine;

// An axis-aligned box: its lower-left and upper-right corners (y up).
struct UiBox {
  Vector2 min, max;
  bool operator==(const UiBox&) const = default;
};

// The rectangle of a UI node relative to its parent's: anchors as fractions of the parent's
// rectangle, the size beyond the anchored area, the offset of the pivot from the anchors.
class UiRect : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  // Width and height: the parent rectangle's share between the anchors plus sizeDelta. A node
  // without a parent rectangle is anchored to the screen.
  [[nodiscard]] Vector2 rectSize() const;
  // Sets sizeDelta so that the rectangle has `size` on one axis (0 x, 1 y) with its anchors kept.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Where the rectangle lies in its parent's, from the parent's lower-left corner, in canvas units;
  // the node's transform offset is not included.
  [[nodiscard]] UiBox rectInParent() const;
};

enum class CanvasRenderMode {
  ScreenSpaceOverlay,  // drawn over everything, in screen pixels
  ScreenSpaceCamera,   // drawn at a distance in front of a camera
  WorldSpace,          // placed in the scene like any object
};

// The root of a UI tree: its descendants are laid out in and drawn by it.
class UiCanvas : public Component {
 public:
  CanvasRenderMode renderMode{CanvasRenderMode::ScreenSpaceOverlay};
  int sortingOrder{0};
};

// The alpha every graphic under its node is drawn with, nested groups multiplying: one value fades
// a whole panel. It changes only how the group is drawn; its controls still take touches.
class UiCanvasGroup : public Component {
 public:
  float alpha{1};  // 0 (invisible) to 1 (as the graphics' own colours say)
};

enum class CanvasScaleMode {
  ConstantPixelSize,      // one UI unit is scaleFactor pixels
  ScaleWithScreenSize,    // scaled so referenceResolution fills the screen
};

// With ScaleWithScreenSize, which of the screen's sides sets the scale.
enum class ScreenMatchMode {
  MatchWidthOrHeight,  // matchWidthOrHeight blends the two
  Expand,              // the smaller scale: the whole reference area is on screen, room is added beside it
};

// How a canvas's units map to screen pixels.
class UiCanvasScaler : public Component {
 public:
  CanvasScaleMode scaleMode{CanvasScaleMode::ConstantPixelSize};
  float scaleFactor{1};
  Vector2 referenceResolution{800, 600};
  // With ScaleWithScreenSize, how the scale follows the screen: 0 by its width, 1 by its height,
  // between them a geometric blend. Landscape layouts keep the reference height.
  float matchWidthOrHeight{1};
  ScreenMatchMode screenMatchMode{ScreenMatchMode::MatchWidthOrHeight};

  // Screen pixels per canvas unit on a screen of that size (1 for anything unusable).
  [[nodiscard]] float ScaleFor(float screenWidth, float screenHeight) const;
};

// Screen pixels per canvas unit for the UI tree rooted at `root` (1 without a scaler).
[[nodiscard]] float CanvasScaleOf(const SceneNode& root);

// Lets pointer input hit the graphics of its canvas (those with raycastTarget).
class UiRaycaster : public Component {
 public:
  bool ignoreReversedGraphics{true};
};

// The index of a named layer: "Default" 0, "UI" 5; -1 for a name no layer has.
[[nodiscard]] int NameToLayer(std::string_view name);

}  // namespace quorvel
