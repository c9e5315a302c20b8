// Signature: HMAC-SHA1 signing with a Mac's secret key, its digest written as URL-safe Base64 and
// prefixed with the access key.
//
//   Signature sig(Mac("ak", "sk"));
//   std::string token = sig.SignWithData(policyJson);   // "ak:<signature>:<encoded policy>"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/cloud_upload/mac.h"
#include "platform/crypto/crypto.h"

namespace quorvel::QiNiuTools {

// The path and query of an http(s) URL as the WHATWG URL parser serialises them, which is what the
// store recomputes: "https://h" gives "/", "https://h?x=1" gives "/?x=1", the fragment is dropped,
// "." and ".." segments are resolved, a backslash counts as "/", tabs and line breaks vanish, and
// spaces, quotes, angle brackets and non-ASCII bytes are percent-encoded (an empty query is
// dropped). std::invalid_argument for anything but an absolute http(s) URL with a host.
[[nodiscard]] std::string PathAndQueryToSign(std::string_view url);

class Signature {
 public:
  explicit Signature(Mac mac) : mMac(std::move(mac)) {}

  // URL-safe Base64 of HMAC-SHA1(key = secret key, data).
  [[nodiscard]] std::string encodedSign(ByteSpan data) const;
  [[nodiscard]] std::string encodedSign(std::string_view text) const { return encodedSign(AsBytes(text)); }
  // access key + ":" + encodedSign(data)
  [[nodiscard]] std::string Sign(ByteSpan data) const;
  [[nodiscard]] std::string Sign(std::string_view text) const { return Sign(AsBytes(text)); }
  // access key + ":" + encodedSign(E) + ":" + E, with E the URL-safe Base64 of the data.
  [[nodiscard]] std::string SignWithData(ByteSpan data) const;
  [[nodiscard]] std::string SignWithData(std::string_view text) const { return SignWithData(AsBytes(text)); }
  // Signs the URL's path and query as a browser's URL parser gives them (PathAndQueryToSign), a
  // line feed, then the body when one is given and not empty. std::invalid_argument for a URL that
  // does not parse.
  [[nodiscard]] std::string SignRequest(std::string_view url, std::optional<ByteSpan> body) const;
  [[nodiscard]] std::string SignRequest(std::string_view url, std::string_view body) const {
    return SignRequest(url, std::optional<ByteSpan>(AsBytes(body)));
  }

  const Mac& mac() const { return mMac; }

 private:
  Mac mMac;
};

}  // namespace quorvel::QiNiuTools
