/*
 * Reads and writes lists of texts in their length-prefixed form, Unpack in a single forward pass.
 */
#include "host_api/text_array.h"

#include <charconv>

namespace quorvel::TextArray {

std::vector<std::optional<std::string>> Unpack(std::string_view packed) {
  std::vector<std::optional<std::string>> out;
  std::size_t at = 0;
  while (at < packed.size()) {
    if (packed[at] == '~') {
      out.emplace_back();
      ++at;
      continue;
    }
    const std::size_t colon = packed.find(':', at);
    if (colon == std::string_view::npos) break;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(packed.data() + at, packed.data() + colon, length);
    // The length must be digits right up to the colon and fit the remaining bytes, so 5:abc ends
    // the scan and keeps the earlier elements. Comparing with what remains avoids a sum that could
    // overflow.
    if (error != std::errc() || end != packed.data() + colon || length > packed.size() - colon - 1) break;
    out.emplace_back(packed.substr(colon + 1, length));
    at = colon + 1 + length;
  }
  return out;
}

void PackInto(std::string& out, std::string_view text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

std::string Pack(const std::vector<std::string>& texts) {
  std::string packed;
  for (const std::string& text : texts) PackInto(packed, text);
  return packed;
}

}  // namespace quorvel::TextArray
