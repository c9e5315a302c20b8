// UiPainter: the drawing operations that the drawers of the engine UI kinds use. A renderer (the
// preview window) implements it; coordinates are screen pixels from the top-left corner.
#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/engine_ui.h"
#include "engine/ui/immediate_gui.h"

namespace quorvel {

class UiPainter {
 public:
  virtual ~UiPainter() = default;

  // What is drawn until the matching PopClip shows only inside the rectangle (and any outer clip).
  virtual void PushClip(const Rect& rect) = 0;
  virtual void PopClip() = 0;
  virtual void FillRect(const Rect& rect, Color color, float rounding = 0) = 0;
  virtual void StrokeRect(const Rect& rect, Color color, float thickness, float rounding = 0) = 0;
  // The sprite of that name stretched over the rectangle, only the left `fill` of it shown, its
  // corners rounded by `rounding` pixels; false when no picture of that name exists (the caller
  // then draws a plain rectangle).
  virtual bool DrawSprite(const Rect& rect, std::string_view sprite, Color tint, float fill = 1, float rounding = 0) = 0;
  // Text laid out in the rectangle: line feeds break lines, lines wrap at its width, the rich-text
  // tags "color" and "size" apply when richText is set. fontSize is in pixels, size tags in units of
  // tagScale pixels; text past the rectangle goes as `overflow` says.
  virtual void DrawText(const Rect& rect, std::string_view text, float fontSize, Color color, TextAlignment alignment,
                        bool richText, float tagScale, TextOverflow overflow = TextOverflow::Wrap) = 0;

  // Until the matching PopAlpha every colour drawn has its alpha multiplied by `alpha`, and by the
  // alphas pushed outside it (a group fade). Renderers draw Faded(colour).
  void PushAlpha(float alpha) { m_alphas.push_back(Alpha() * Clamp01(alpha)); }
  void PopAlpha() {
    if (!m_alphas.empty()) m_alphas.pop_back();
  }
  [[nodiscard]] float Alpha() const { return m_alphas.empty() ? 1.0f : m_alphas.back(); }
  [[nodiscard]] Color Faded(Color color) const {
    color.a *= Alpha();
    return color;
  }

 private:
  std::vector<float> m_alphas;
};

}  // namespace quorvel
