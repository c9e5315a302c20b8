// UpToken: reads the access key and the bucket back out of a finished upload token
// ("<access key>:<signature>:<encoded policy>").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::QiNiuTools {

class UpToken {
 public:
  // The first of exactly three ":"-separated parts; nullopt for any other count.
  [[nodiscard]] static std::optional<std::string> GetAccessKeyFromUpToken(std::string_view token);
  // The policy scope's part before its first ":"; nullopt on any failure on the way.
  [[nodiscard]] static std::optional<std::string> GetBucketFromUpToken(std::string_view token);
};

}  // namespace quorvel::QiNiuTools
