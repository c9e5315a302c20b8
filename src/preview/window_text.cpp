#include "preview/window_text.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/rich_text.h"

namespace quorvel {

namespace {

struct Piece {
  ImFont* font{nullptr};
  float size{0};
  Color color;
  std::string text;
  float width{0};
};

struct Line {
  std::vector<Piece> pieces;
  float width{0};
  float ascent{0};
  float height{0};
};

constexpr float kLineSpacing = 1.2f;

float Advance(ImFont* font, float size, unsigned int c) {
  return font->GetCharAdvance(static_cast<ImWchar>(c)) * size / font->FontSize;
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
  std::vector<Line> lines(1);
  auto close = [&](Line& line, float size) {
    // An empty line is as high as the text around it.
    if (line.height == 0) {
      line.height = size * kLineSpacing;
      line.ascent = size;
    }
  };
  for (const RichTextRun& run : runs) {
    const float scaledSize = run.size ? static_cast<float>(*run.size) * style.tagScale : style.size;
    ImFont* font = fonts.Get(scaledSize);
    if (!font) return {};
    // A tag's colour replaces the label's; the label's alpha still fades it.
    const Color color = run.color ? Color{run.color->r, run.color->g, run.color->b, run.color->a * style.color.a}
                                  : style.color;
    Piece piece{font, scaledSize, color, {}, 0};
    auto flush = [&] {
      if (piece.text.empty()) return;
      Line& line = lines.back();
      line.width += piece.width;
      line.ascent = std::max(line.ascent, font->Ascent * scaledSize / font->FontSize);
      line.height = std::max(line.height, scaledSize * kLineSpacing);
      line.pieces.push_back(piece);
      piece.text.clear();
      piece.width = 0;
    };
    const char* at = run.text.data();
    const char* end = at + run.text.size();
    while (at < end) {
      unsigned int c = 0;
      const int length = ImTextCharFromUtf8(&c, at, end);
      if (length <= 0) break;
      if (c == '\n') {
        flush();
        close(lines.back(), scaledSize);
        lines.emplace_back();
        at += length;
        continue;
      }
      const float advance = Advance(font, scaledSize, c);
      if (style.wrapWidth > 0 && lines.back().width + piece.width + advance > style.wrapWidth &&
          (lines.back().width + piece.width) > 0) {
        flush();
        close(lines.back(), scaledSize);
        lines.emplace_back();
        if (c == ' ') {
          at += length;
          continue;
        }
      }
      piece.text.append(at, static_cast<std::size_t>(length));
      piece.width += advance;
      at += length;
    }
    flush();
    close(lines.back(), scaledSize);
  }
  return lines;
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
  const std::vector<Line> lines = Layout(fonts, text, style);
  float total = 0;
  for (const Line& line : lines) total += line.height;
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
  const ImVec4 clip(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
  list.PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.z, clip.w), true);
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
    for (const Piece& piece : line.pieces) {
      const float ascent = piece.font->Ascent * piece.size / piece.font->FontSize;
      list.AddText(piece.font, piece.size, ImVec2(std::round(x), std::round(baseline - ascent)), ToImColor(piece.color),
                   piece.text.data(), piece.text.data() + piece.text.size());
      x += piece.width;
    }
    y += line.height;
  }
  list.PopClipRect();
}

}  // namespace quorvel
