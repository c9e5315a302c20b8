/*
 * Leaves the coding itself to Crypto and only swaps the two characters that differ, after encoding
 * and before decoding. The text and bucket/key overloads both end in the byte overload, so the
 * swap is written once.
 */
#include "net/cloud_upload/base64.h"

#include <algorithm>
#include <stdexcept>

#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

std::string Base64::UrlSafeBase64Encode(ByteSpan data) {
  std::string text = Crypto::Base64Encode(data);
  std::replace(text.begin(), text.end(), '+', '-');
  std::replace(text.begin(), text.end(), '/', '_');
  return text;
}

std::string Base64::UrlSafeBase64Encode(std::string_view text) { return UrlSafeBase64Encode(AsBytes(text)); }

std::string Base64::UrlSafeBase64Encode(std::string_view bucket, std::string_view key) {
  // The joined string is a temporary that lives until the full expression ends, so the view stays
  // valid during the call.
  return UrlSafeBase64Encode(std::string_view(StringUtils::LinkText(bucket, ":", key)));
}

Bytes Base64::UrlsafeBase64Decode(std::string_view text) {
  // Text already in the standard alphabet passes through unchanged and decodes as well.
  std::string standard(text);
  std::replace(standard.begin(), standard.end(), '-', '+');
  std::replace(standard.begin(), standard.end(), '_', '/');
  std::optional<Bytes> bytes = Crypto::Base64Decode(standard);
  if (!bytes) throw std::invalid_argument("not URL-safe Base64 text");
  return std::move(*bytes);
}

}  // namespace quorvel::QiNiuTools
