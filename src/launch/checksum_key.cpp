#include "launch/checksum_key.h"

#include <cstring>

namespace quorvel {

namespace {
constexpr std::uint64_t kBytes(std::uint8_t b) { return 0x0101010101010101ull * b; }

// Eight hex digits (text order) as 32 bits, eight bytes at once; false when one is not a hex digit.
// `letters` gathers the letters' case: bit 0 lower, bit 1 upper.
bool HexWord(const char* text, std::uint32_t& out, unsigned& letters) {
  std::uint64_t x;
  std::memcpy(&x, text, 8);
  if (x & kBytes(0x80)) return false;  // not ASCII; below, no byte can carry into the next
  const std::uint64_t lower = x | kBytes(0x20);  // letters to lower case; digits stay
  auto atLeast = [](std::uint64_t v, std::uint8_t bound) { return (v + kBytes(0x80 - bound)) & kBytes(0x80); };
  const std::uint64_t digit = atLeast(x, '0') & ~atLeast(x, '9' + 1);
  const std::uint64_t letter = atLeast(lower, 'a') & ~atLeast(lower, 'f' + 1);
  if ((digit | letter) != kBytes(0x80)) return false;
  const std::uint64_t lowerCase = letter & (x << 2);  // bit 5 (0x20) moved to bit 7
  letters |= (lowerCase != 0 ? 1u : 0u) | ((letter & ~lowerCase) != 0 ? 2u : 0u);
  // '0'-'9' have bit 6 clear and their value in the low nibble; letters have it set and value - 9.
  std::uint64_t v = (x & kBytes(0x0F)) + 9 * ((x >> 6) & kBytes(0x01));
  v = __builtin_bswap64(v);  // the first digit in the top byte
  v = (v | v >> 4) & 0x00FF00FF00FF00FFull;
  v = (v | v >> 8) & 0x0000FFFF0000FFFFull;
  out = static_cast<std::uint32_t>(v | v >> 16);
  return true;
}

// ASCII letter case only: checksums are hex text, and a locale's toupper per character was most of
// the cost of comparing long lists.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

ChecksumKey ChecksumKey::Of(std::string_view text) {
  ChecksumKey key;
  if (text.size() != 32) return key;
  std::uint32_t w[4];
  unsigned letters = 0;
  for (int i = 0; i < 4; ++i)
    if (!HexWord(text.data() + 8 * i, w[i], letters)) return key;
  key.lowerLetters = (letters & 1) != 0;
  key.upperLetters = (letters & 2) != 0;
  key.high = std::uint64_t{w[0]} << 32 | w[1];
  key.low = std::uint64_t{w[2]} << 32 | w[3];
  key.held = true;
  return key;
}

bool ChecksumKey::SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the common case, compared wholesale
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace quorvel
