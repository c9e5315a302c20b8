/*
 * Signs bytes with the Mac's secret key and puts the access key in front. Sign, SignWithData and
 * SignRequest all end in encodedSign and differ in the bytes they feed it and in what they append.
 */
#include "net/cloud_upload/signature.h"

#include "net/cloud_upload/base64.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

std::string Signature::encodedSign(ByteSpan data) const {
  const auto digest = Crypto::HmacSha1(AsBytes(mMac.SecretKey), data);
  return Base64::UrlSafeBase64Encode(ByteSpan(digest));
}

std::string Signature::Sign(ByteSpan data) const { return StringUtils::LinkText(mMac.AccessKey, ":", encodedSign(data)); }

std::string Signature::SignWithData(ByteSpan data) const {
  // The signature covers the encoded text, not the raw data, so it can be checked without
  // decoding.
  const std::string encoded = Base64::UrlSafeBase64Encode(data);
  return StringUtils::LinkText(mMac.AccessKey, ":", encodedSign(std::string_view(encoded)), ":", encoded);
}

std::string Signature::SignRequest(std::string_view url, std::optional<ByteSpan> body) const {
  // The path starts at the first "/" after the authority; a URL without a scheme is all path.
  std::size_t authority = url.find("://");
  authority = authority == std::string_view::npos ? 0 : authority + 3;
  const std::size_t slash = url.find('/', authority);
  const std::string_view pathAndQuery = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
  Bytes data(pathAndQuery.begin(), pathAndQuery.end());
  data.push_back(10);
  if (body && !body->empty()) data.insert(data.end(), body->begin(), body->end());
  return Sign(ByteSpan(data));
}

}  // namespace quorvel::QiNiuTools
