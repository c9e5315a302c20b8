// URL-safe Base64 as the object store uses it: the standard alphabet with "+" as "-" and "/" as
// "_", and the "=" padding kept.
//
//   std::string e = Base64::UrlSafeBase64Encode("bucket", "key");   // of "bucket:key"
//   Bytes back = Base64::UrlsafeBase64Decode(e);                      // throws on non-Base64 text
#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/crypto.h"

namespace quorvel::QiNiuTools {

class Base64 {
 public:
  [[nodiscard]] static std::string UrlSafeBase64Encode(ByteSpan data);
  [[nodiscard]] static std::string UrlSafeBase64Encode(std::string_view text);
  [[nodiscard]] static std::string UrlSafeBase64Encode(std::string_view bucket, std::string_view key);
  // std::invalid_argument for text that is not (padded) Base64.
  [[nodiscard]] static Bytes UrlsafeBase64Decode(std::string_view text);
};

}  // namespace quorvel::QiNiuTools
