// PngChunksFit: whether every chunk of a PNG file claims no more bytes than the file holds. The
// decoder sizes its buffer for compressed data by the chunks' own lengths: a 200-byte file whose
// chunk claims 1.2 GB made it reserve that much. Bytes that are no PNG pass (other formats are the
// decoder's to refuse); a file cut short passes too (the decoder refuses it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvel {

inline bool PngChunksFit(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0) return true;
  std::size_t at = sizeof(kSignature);
  while (size - at >= 12) {
    const std::uint32_t length = (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                                 (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
    if (length > size - at - 12) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return true;
}

}  // namespace quorvel
