// Engine UI graphics: Graphic with its colour cross-fade, and the two kinds drawn, TextLabel and
// ImageView.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/ui/material.h"
#include "engine/ui/ui_types.h"

namespace quorvel {

// Something drawn in a UI tree. Drawn in `color` multiplied by a tint that controls cross-fade
// (state feedback), so code that sets `color` and a control that tints do not fight. A cross-fade
// advances in onFrame, from the frame after it starts; a graphic that is not active and enabled
// takes the target at once. Subclasses that override onFrame or onDisable call these first.
class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget{true};
  std::shared_ptr<Material> material;  // null: the renderer's default UI material

  const Color& tint() const { return m_tint; }
  void setTint(const Color& tint);  // at once, ending a cross-fade
  Color displayedColor() const { return color * m_tint; }

  // Fades the tint to `target` over `duration` seconds of unscaled (ignoreTimeScale) or game time.
  // Channels not selected keep their value. A tint already at `target` ends any fade and stays.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  [[nodiscard]] bool fading() const { return m_fade.active; }
  const Color& fadeTarget() const { return m_fade.active ? m_fade.to : m_tint; }

  void onFrame() override;
  void onDisable() override;

 private:
  struct Fade {
    bool active{false};
    Color from, to;
    float duration{0};
    float elapsed{0};
    bool ignoreTimeScale{true};
    bool rgb{true}, alpha{true};
    std::int64_t startFrame{0};
  };
  void ApplyFade(float t);

  Color m_tint{1, 1, 1, 1};
  Fade m_fade;
};

enum class TextAlignment {
  UpperLeft,     // top edge, left
  UpperCenter,   // top edge, centred
  UpperRight,    // top edge, right
  MiddleLeft,    // vertically centred, left
  MiddleCenter,  // centred both ways
  MiddleRight,   // vertically centred, right
  LowerLeft,     // bottom edge, left
  LowerCenter,   // bottom edge, centred
  LowerRight,    // bottom edge, right
};

// What a label does with text that does not fit its rectangle. Lines break at the rectangle's width
// where the script allows (between words, between CJK characters, never before closing punctuation
// nor after opening one); only whole lines are drawn.
enum class TextOverflow {
  Wrap,         // lines wrap; the lines past the bottom are not drawn
  Overflow,     // lines wrap and go on past the bottom, unclipped
  Truncate,     // no wrapping: each line keeps the whole characters that fit the width
  Ellipsis,     // lines wrap; the last line that fits ends in "…" when text is left over
  ShrinkToFit,  // lines wrap, in a smaller size until everything fits (no smaller than a third)
};

// A text label: the text (rich-text tags kept in it, the renderer interprets them when richText),
// font, font size, alignment and the width of its rectangle. Its colour is the graphic's.
class TextLabel : public Graphic {
 public:
  std::string text;
  int fontSize{14};
  Font* font{nullptr};
  float rectWidth{0};
  TextAlignment alignment{TextAlignment::UpperLeft};
  bool richText{true};
  TextOverflow overflow{TextOverflow::Wrap};
};

enum class ImageType {
  Simple,  // the sprite stretched over the rectangle
  Sliced,  // nine-slice: borders kept, centre stretched
  Tiled,   // repeated over the rectangle
  Filled,  // only fillAmount of it shown (progress bars, radial timers)
};

// An image: a sprite (or texture) by name, tinted by the graphic's colour.
class ImageView : public Graphic {
 public:
  std::string sprite;
  // Shown instead of `sprite` when not empty (controls swap sprites per state through it).
  std::string overrideSprite;
  ImageType type{ImageType::Simple};
  bool preserveAspect{false};

  const std::string& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
  float fillAmount() const { return m_fillAmount; }
  void setFillAmount(float amount);  // clamped to [0, 1]

 private:
  float m_fillAmount{1};
};

}  // namespace quorvel
