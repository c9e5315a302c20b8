// LabMD5: the client's own MD5 routine (RFC 1321). Its result is the four state words, each
// printed byte-reversed (that is, in the digest's little-endian byte order) as 8 lowercase hex
// digits, so it reads the same as the usual MD5 hex digest.
//
//   std::string hex = LabMD5::Hex(AsBytes("abc"));   // "900150983cd24fb0d6963f7d28e17f72"
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/crypto/crypto.h"

namespace quorvel::QiNiuTools {

class LabMD5 {
 public:
  void Update(ByteSpan data);
  // The digest text; the routine starts over afterwards.
  [[nodiscard]] std::string Final();

  [[nodiscard]] static std::string Hex(ByteSpan data);

 private:
  void Transform(const std::uint8_t* block);
  void Reset();

  std::array<std::uint32_t, 4> mState{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  std::array<std::uint8_t, 64> mBuffer{};
  std::uint64_t mLength{0};  // bytes seen
};

}  // namespace quorvel::QiNiuTools
