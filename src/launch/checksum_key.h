// ChecksumKey: a list entry's checksum text in the form comparisons use. A text of exactly 32 hex
// digits (an MD5, as lists carry them) is held as its 16 bytes, so two such texts are the same
// ignoring letter case exactly when their bytes are equal; any other text is marked as not held and
// is compared as text (ASCII letter case ignored).
//
//   ChecksumKey a = ChecksumKey::Of("9E107D9D372BB6826BD81D3542A419D6");
//   bool same = ChecksumKey::Same(a, "9e10…", b, "…");   // texts used only when not held
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

struct ChecksumKey {
  std::uint64_t high{0}, low{0};
  bool held{false};  // the text was 32 hex digits
  // Of a held text: whether it has letters in lower case, in upper case.
  bool lowerLetters{false}, upperLetters{false};

  static ChecksumKey Of(std::string_view text);
  // Whether two checksum texts are the same ignoring ASCII letter case, given their keys.
  static bool Same(const ChecksumKey& a, std::string_view aText, const ChecksumKey& b, std::string_view bText) {
    if (a.held && b.held) return a.high == b.high && a.low == b.low;
    // Upper-casing keeps a non-hex letter non-hex: a held text never equals one that is not.
    if (a.held || b.held) return false;
    return SameText(aText, bText);
  }
  static bool SameText(std::string_view a, std::string_view b);
};

}  // namespace quorvel
