// PutPolicy: what an upload token allows: the target ("bucket:key") and the moment it expires.
// Written as {"scope":"…","deadline":N}, members in that order.
//
//   PutPolicy policy; policy.scope = "bucket:key"; policy.SetExpires(3600);
//   std::string json = policy.ToJsonString();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace quorvel::QiNiuTools {

class PutPolicy {
 public:
  std::string scope{};
  std::int32_t deadline{0};  // Unix time in seconds; 0 = not set

  // deadline = the Unix time `seconds` from now, cut to 32 bits.
  void SetExpires(std::int64_t seconds);
  // Fills in one hour ahead when the deadline is still 0.
  [[nodiscard]] std::string ToJsonString();

  // nullopt when the document is not an object, or "scope" is missing or not a string, or a
  // present "deadline" is not a 32-bit integer.
  [[nodiscard]] static std::optional<PutPolicy> FromJson(const JsonValue& json);
};

}  // namespace quorvel::QiNiuTools
