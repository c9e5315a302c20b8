// Hashing: the digests the client offers hot-fix code.
#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/crypto.h"

namespace quorvel::QiNiuTools {

class Hashing {
 public:
  [[nodiscard]] static Bytes CalcSHA1(ByteSpan data);
  // MD5 of the UTF-8 bytes as 32 lowercase hex digits.
  [[nodiscard]] static std::string CalcMD5(std::string_view text);
  // The same digest through the client's own routine, LabMD5.
  [[nodiscard]] static std::string CalcMD5X(std::string_view text);
};

}  // namespace quorvel::QiNiuTools
