// Text lines: where a text's lines end at a width. Break opportunities come from ICU's line break
// rules (words stay whole, CJK breaks between characters, closing punctuation never starts a line,
// opening punctuation never ends one); a word longer than the whole width is cut between characters.
//
//   std::vector<LineGlyph> glyphs = ...;               // one per character, advances in pixels
//   MarkLineBreaks(glyphs, plainText);                  // `byte`: each glyph's offset in plainText
//   for (auto [begin, end] : FitLines(glyphs, 300)) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

struct LineGlyph {
  char32_t c{0};
  std::size_t byte{0};  // where the character starts in the text given to MarkLineBreaks
  float advance{0};
  bool breakBefore{false};  // a line may start at this glyph
};

// Sets breakBefore from the text's break opportunities.
void MarkLineBreaks(std::vector<LineGlyph>& glyphs, std::string_view text);

// Glyph ranges [begin, end) of the lines. A line feed ends its line and belongs to none; spaces at a
// soft line end hang past the width and are left out of the line. `width` <= 0: line feeds only.
[[nodiscard]] std::vector<std::pair<std::size_t, std::size_t>> FitLines(const std::vector<LineGlyph>& glyphs, float width);

// The characters drawn narrower than their full-width advance: brackets, quotes, "！？" (fonts
// centre them in a whole em, which reads as a gap). Left and right room, in ems, around the ink.
struct PunctuationRoom {
  float left{0}, right{0};
};
[[nodiscard]] bool CompressedPunctuation(char32_t c, PunctuationRoom& room);

}  // namespace quorvel
