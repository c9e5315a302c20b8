// WindowText: lays text out in lines of runs (rich-text colour and size applied, line feeds and
// wrapping at a width) and draws it into an ImGui draw list with the window's fonts.
#pragma once

#include <string_view>

#include <imgui.h>

#include "engine/ui/engine_ui.h"
#include "engine/ui/immediate_gui.h"
#include "preview/window_fonts.h"

namespace quorvel {

struct TextStyle {
  float size{14};                                  // pixels
  Color color{1, 1, 1, 1};                         // multiplies the tag colours' alpha too
  TextAlignment alignment{TextAlignment::UpperLeft};
  bool richText{false};
  float wrapWidth{0};                              // 0: lines break at line feeds only
  float tagScale{1};                               // pixels per unit of the size tags
  TextOverflow overflow{TextOverflow::Wrap};       // what DrawText does with text past its rectangle
};

// The size the text takes.
[[nodiscard]] Vector2 MeasureText(WindowFonts& fonts, std::string_view text, const TextStyle& style);
// Draws the text aligned in the rectangle (screen pixels): whole lines, as the overflow mode says.
void DrawText(ImDrawList& list, WindowFonts& fonts, const Rect& rect, std::string_view text, const TextStyle& style);

ImU32 ToImColor(Color color);

}  // namespace quorvel
