// Engine UI layout: the rectangle of a UI node, canvases, their scalers and raycasters, layers.
#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/ui/ui_types.h"

namespace quorvel {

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

enum class CanvasScaleMode {
  ConstantPixelSize,      // one UI unit is scaleFactor pixels
  ScaleWithScreenSize,    // scaled so referenceResolution fills the screen
};

// How a canvas's units map to screen pixels.
class UiCanvasScaler : public Component {
 public:
  CanvasScaleMode scaleMode{CanvasScaleMode::ConstantPixelSize};
  float scaleFactor{1};
  Vector2 referenceResolution{800, 600};
};

// Lets pointer input hit the graphics of its canvas (those with raycastTarget).
class UiRaycaster : public Component {
 public:
  bool ignoreReversedGraphics{true};
};

// The index of a named layer: "Default" 0, "UI" 5; -1 for a name no layer has.
[[nodiscard]] int NameToLayer(std::string_view name);

}  // namespace quorvel
