#include "preview/text_lines.h"

#include <algorithm>

#include "platform/text/unicode.h"

namespace quorvel {

void MarkLineBreaks(std::vector<LineGlyph>& glyphs, std::string_view text) {
  const std::vector<std::size_t> breaks = Unicode::LineBreakOffsets(text);
  auto next = breaks.begin();
  for (LineGlyph& g : glyphs) {
    while (next != breaks.end() && *next < g.byte) ++next;
    g.breakBefore = next != breaks.end() && *next == g.byte;
  }
}

std::vector<std::pair<std::size_t, std::size_t>> FitLines(const std::vector<LineGlyph>& glyphs, float width) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  const bool wraps = width > 0;
  std::size_t start = 0;
  std::size_t lastBreak = 0;  // 0: none on this line yet (a line never breaks before its first glyph)
  float used = 0;
  auto endLine = [&](std::size_t end, std::size_t next) {
    std::size_t shown = end;
    // Spaces before a soft break hang: they are not part of the line.
    if (next == end)
      while (shown > start && glyphs[shown - 1].c == U' ') --shown;
    lines.emplace_back(start, shown);
    start = next;
    lastBreak = 0;
    used = 0;
  };
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const LineGlyph& g = glyphs[i];
    if (g.c == U'\n') {
      endLine(i, i + 1);
      continue;
    }
    if (i > start && g.breakBefore) lastBreak = i;
    if (wraps && i > start && g.c != U' ' && used + g.advance > width) {
      const std::size_t at = lastBreak > start ? lastBreak : i;
      endLine(at, at);
      for (std::size_t j = start; j < i; ++j) used += glyphs[j].advance;
      for (std::size_t j = start + 1; j < i; ++j)
        if (glyphs[j].breakBefore) lastBreak = j;
      // The carried word alone may still be too wide: cut it here instead.
      if (used + g.advance > width && i > start) {
        endLine(i, i);
      }
    }
    used += g.advance;
  }
  lines.emplace_back(start, glyphs.size());
  return lines;
}

bool CompressedPunctuation(char32_t c, PunctuationRoom& room) {
  switch (c) {
    // Opening: the room stays on the side of the text before.
    case U'（': case U'【': case U'「': case U'『': case U'《': case U'〈': case U'〔': case U'［': case U'｛':
    case U'“': case U'‘':
      room = {0.2f, 0.05f};
      return true;
    // Closing and the marks that follow their word.
    case U'）': case U'】': case U'」': case U'』': case U'》': case U'〉': case U'〕': case U'］': case U'｝':
    case U'”': case U'’': case U'！': case U'？':
      room = {0.05f, 0.2f};
      return true;
    default:
      return false;
  }
}

}  // namespace quorvel
