#include "net/cloud_upload/up_token.h"

#include <exception>

#include "net/cloud_upload/base64.h"
#include "net/cloud_upload/put_policy.h"
#include "platform/json/json.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

std::optional<std::string> UpToken::GetAccessKeyFromUpToken(std::string_view token) {
  std::vector<std::string> parts = StringUtils::StringSplit(token, ":");
  if (parts.size() != 3) return std::nullopt;
  return std::move(parts[0]);
}

std::optional<std::string> UpToken::GetBucketFromUpToken(std::string_view token) {
  const std::vector<std::string> parts = StringUtils::StringSplit(token, ":");
  if (parts.size() != 3) return std::nullopt;
  try {
    // Throws on bad Base64, which the catch below turns into nullopt.
    const Bytes decoded = Base64::UrlsafeBase64Decode(parts[2]);
    const auto json = JsonValue::Parse(std::string_view(reinterpret_cast<const char*>(decoded.data()), decoded.size()));
    if (!json) return std::nullopt;
    const std::optional<PutPolicy> policy = PutPolicy::FromJson(*json);
    if (!policy) return std::nullopt;
    return StringUtils::StringSplit(policy->scope, ":").front();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace quorvel::QiNiuTools
