// UTF-8 <-> UTF-16 conversion. The shell keeps text as UTF-8 std::string and converts where a rule
// counts 16-bit code units. Malformed input (unpaired surrogates, bad UTF-8) becomes U+FFFD.
//
//   std::u16string units = Unicode::ToUtf16("标题");   // 2 units
//   std::string back = Unicode::ToUtf8(units);
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::Unicode {

[[nodiscard]] std::u16string ToUtf16(std::string_view utf8);
[[nodiscard]] std::string ToUtf8(std::u16string_view utf16);
// Number of UTF-16 code units of a UTF-8 text.
[[nodiscard]] std::size_t Utf16Length(std::string_view utf8);
// The longest prefix of at most `count` UTF-16 code units, never splitting a surrogate pair.
[[nodiscard]] std::string Utf16Prefix(std::string_view utf8, std::size_t count);

// Columns a terminal gives a text: East Asian wide and fullwidth characters take two, combining
// marks, format and control characters none, everything else (ambiguous width included) one.
[[nodiscard]] std::size_t DisplayWidth(std::string_view utf8);
// The longest start of a text that fits in `columns`, cut between characters.
[[nodiscard]] std::string_view FitToWidth(std::string_view utf8, std::size_t columns);

// The byte offsets at which a line may break in a text, by ICU's line break rules (Chinese
// locale): after the spaces between words, between CJK characters, never inside a word, before
// closing punctuation ("，。！？）」…") or after opening punctuation ("（「…"). Ascending; 0 and the
// end are not included. A line feed forces a break after it, which is reported like the others.
[[nodiscard]] std::vector<std::size_t> LineBreakOffsets(std::string_view utf8);

}  // namespace quorvel::Unicode
