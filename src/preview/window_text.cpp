#include "preview/window_text.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/rich_text.h"
#include "preview/text_lines.h"

namespace quorvel {

namespace {

// One character as drawn: its font and size, colour, where its ink goes from the pen.
struct Glyph {
  ImFont* font{nullptr};
  float size{0};
  Color color;
  unsigned int c{0};
  float advance{0};
  float shift{0};  // from the pen to where the font's own placement is drawn
};

struct Line {
  std::vector<Glyph> glyphs;
  float width{0};
  float ascent{0};
  float height{0};
};

constexpr float kLineSpacing = 1.2f;
constexpr unsigned int kEllipsis = 0x2026;  // "…"

Glyph MakeGlyph(ImFont* font, float size, Color color, unsigned int c) {
  const float scale = size / font->FontSize;
  Glyph g{font, size, color, c, font->GetCharAdvance(static_cast<ImWchar>(c)) * scale, 0};
  // Full-width brackets and marks keep a little room on one side instead of a centred em.
  PunctuationRoom room;
  if (CompressedPunctuation(c, room))
    if (const ImFontGlyph* ink = font->FindGlyphNoFallback(static_cast<ImWchar>(c)); ink && ink->X1 > ink->X0) {
      const float inkWidth = (ink->X1 - ink->X0) * scale;
      const float narrow = inkWidth + (room.left + room.right) * size;
      if (narrow < g.advance) {
        g.advance = narrow;
        g.shift = room.left * size - ink->X0 * scale;
      }
    }
  return g;
}

std::vector<Line> Layout(WindowFonts& fonts, std::string_view text, const TextStyle& style) {
  fonts.NoteText(text);
  std::vector<RichTextRun> runs;
  if (style.richText) {
    runs = ParseRichText(text);
  } else {
    RichTextRun run;
    for (char c : text)
      if (c != '\r') run.text.push_back(c);
    runs.push_back(std::move(run));
  }
  // Every run's characters in one sequence: a line may break across runs, by the whole text's rules.
  std::string plain;
  std::vector<Glyph> drawn;
  std::vector<LineGlyph> glyphs;
  std::vector<float> runSize;  // per glyph: the size of its run (empty lines take it)
  for (const RichTextRun& run : runs) {
    const float scaledSize = run.size ? static_cast<float>(*run.size) * style.tagScale : style.size;
    ImFont* font = fonts.Get(scaledSize);
    if (!font) return {};
    // A tag's colour replaces the label's; the label's alpha still fades it.
    const Color color = run.color ? Color{run.color->r, run.color->g, run.color->b, run.color->a * style.color.a}
                                  : style.color;
    const char* at = run.text.data();
    const char* end = at + run.text.size();
    while (at < end) {
      unsigned int c = 0;
      const int length = ImTextCharFromUtf8(&c, at, end);
      if (length <= 0) break;
      const Glyph g = MakeGlyph(font, scaledSize, color, c);
      glyphs.push_back(LineGlyph{static_cast<char32_t>(c), plain.size(), c == '\n' ? 0 : g.advance, false});
      drawn.push_back(g);
      plain.append(at, static_cast<std::size_t>(length));
      at += length;
    }
  }
  MarkLineBreaks(glyphs, plain);
  std::vector<Line> lines;
  const float emptySize = runs.empty() || !runs.front().size ? style.size : static_cast<float>(*runs.front().size) * style.tagScale;
  for (const auto& [begin, end] : FitLines(glyphs, style.wrapWidth)) {
    Line line;
    for (std::size_t i = begin; i < end; ++i) {
      const Glyph& g = drawn[i];
      line.glyphs.push_back(g);
      line.width += g.advance;
      line.ascent = std::max(line.ascent, g.font->Ascent * g.size / g.font->FontSize);
      line.height = std::max(line.height, g.size * kLineSpacing);
    }
    // An empty line is as high as the text around it.
    if (line.height == 0) {
      const float size = begin < drawn.size() ? drawn[begin].size : (drawn.empty() ? emptySize : drawn.back().size);
      line.height = size * kLineSpacing;
      line.ascent = size;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

float Height(const std::vector<Line>& lines) {
  float total = 0;
  for (const Line& line : lines) total += line.height;
  return total;
}

// Whole lines from the top that fit `height` (the first one always, so a short box still shows text).
// Empty lines at the end stay: they draw nothing and authors end texts with line feeds to lift them.
std::size_t LinesThatFit(const std::vector<Line>& lines, float height) {
  std::size_t count = 0;
  float used = 0;
  for (const Line& line : lines) {
    if (count > 0 && used + line.height > height + 0.5f) break;
    used += line.height;
    ++count;
  }
  bool restEmpty = true;
  for (std::size_t i = count; i < lines.size() && restEmpty; ++i) restEmpty = lines[i].glyphs.empty();
  return restEmpty ? lines.size() : count;
}

void DropFromEnd(Line& line, float width) {
  while (!line.glyphs.empty() && line.width > width + 0.5f) {
    line.width -= line.glyphs.back().advance;
    line.glyphs.pop_back();
  }
}

// The lines as the overflow mode keeps them in a box of that size.
std::vector<Line> Fitted(WindowFonts& fonts, std::string_view text, TextStyle style, float width, float height) {
  switch (style.overflow) {
    case TextOverflow::Overflow: return Layout(fonts, text, style);
    case TextOverflow::Truncate: {
      style.wrapWidth = 0;
      std::vector<Line> lines = Layout(fonts, text, style);
      lines.resize(LinesThatFit(lines, height));
      for (Line& line : lines) DropFromEnd(line, width);
      return lines;
    }
    case TextOverflow::ShrinkToFit: {
      // Smaller by tenths down to a third: the first size whose lines all fit.
      const float full = style.size, tagScale = style.tagScale;
      std::vector<Line> lines;
      for (float f = 1.0f; f >= 0.33f; f -= 0.1f) {
        style.size = full * f;
        style.tagScale = tagScale * f;
        lines = Layout(fonts, text, style);
        if (Height(lines) <= height + 0.5f) return lines;
      }
      lines.resize(LinesThatFit(lines, height));
      return lines;
    }
    case TextOverflow::Ellipsis: {
      std::vector<Line> lines = Layout(fonts, text, style);
      const std::size_t kept = LinesThatFit(lines, height);
      if (kept == lines.size()) return lines;
      lines.resize(kept);
      Line& last = lines.back();
      Glyph dots = last.glyphs.empty() ? MakeGlyph(fonts.Get(style.size), style.size, style.color, kEllipsis)
                                       : MakeGlyph(last.glyphs.back().font, last.glyphs.back().size,
                                                   last.glyphs.back().color, kEllipsis);
      if (!dots.font) return lines;
      DropFromEnd(last, width - dots.advance);
      last.glyphs.push_back(dots);
      last.width += dots.advance;
      return lines;
    }
    case TextOverflow::Wrap:
    default: {
      std::vector<Line> lines = Layout(fonts, text, style);
      lines.resize(LinesThatFit(lines, height));
      return lines;
    }
  }
}

}  // namespace

ImU32 ToImColor(Color c) {
  auto channel = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

Vector2 MeasureText(WindowFonts& fonts, std::string_view text, const TextStyle& style) {
  Vector2 size;
  for (const Line& line : Layout(fonts, text, style)) {
    size.x = std::max(size.x, line.width);
    size.y += line.height;
  }
  return size;
}

void DrawText(ImDrawList& list, WindowFonts& fonts, const Rect& rect, std::string_view text, const TextStyle& style) {
  fonts.NoteText("\u2026");  // the ellipsis is drawn without being in any text
  const std::vector<Line> lines = Fitted(fonts, text, style, rect.width, rect.height);
  const float total = Height(lines);
  float y = rect.y;
  switch (style.alignment) {
    case TextAlignment::MiddleLeft:
    case TextAlignment::MiddleCenter:
    case TextAlignment::MiddleRight: y += (rect.height - total) * 0.5f; break;
    case TextAlignment::LowerLeft:
    case TextAlignment::LowerCenter:
    case TextAlignment::LowerRight: y += rect.height - total; break;
    default: break;
  }
  const bool clips = style.overflow != TextOverflow::Overflow;
  if (clips) list.PushClipRect(ImVec2(rect.x, rect.y), ImVec2(rect.x + rect.width, rect.y + rect.height), true);
  for (const Line& line : lines) {
    float x = rect.x;
    switch (style.alignment) {
      case TextAlignment::UpperCenter:
      case TextAlignment::MiddleCenter:
      case TextAlignment::LowerCenter: x += (rect.width - line.width) * 0.5f; break;
      case TextAlignment::UpperRight:
      case TextAlignment::MiddleRight:
      case TextAlignment::LowerRight: x += rect.width - line.width; break;
      default: break;
    }
    // Runs of different sizes share the line's baseline.
    const float baseline = y + (line.height - line.ascent) * 0.5f + line.ascent * 0.9f;
    for (const Glyph& g : line.glyphs) {
      const float ascent = g.font->Ascent * g.size / g.font->FontSize;
      g.font->RenderChar(&list, g.size, ImVec2(std::round(x + g.shift), std::round(baseline - ascent)), ToImColor(g.color),
                         static_cast<ImWchar>(g.c));
      x += g.advance;
    }
    y += line.height;
  }
  if (clips) list.PopClipRect();
}

}  // namespace quorvel
