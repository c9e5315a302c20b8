/*
 * Turns an upload policy into JSON text and back. A deadline of 0 means unset: ToJsonString then
 * stores an hour-ahead deadline in the object itself, so a second call writes the same one, while
 * FromJson leaves 0 for a missing or null member.
 */
#include "net/cloud_upload/put_policy.h"

#include <limits>

#include "net/cloud_upload/unix_timestamp.h"

namespace quorvel::QiNiuTools {

void PutPolicy::SetExpires(std::int64_t seconds) {
  deadline = static_cast<std::int32_t>(UnixTimestamp::GetUnixTimestamp(seconds));
}

std::string PutPolicy::ToJsonString() {
  if (deadline == 0) SetExpires(3600);
  JsonValue json = JsonValue::Object();
  json.Set("scope", scope);
  json.Set("deadline", static_cast<int>(deadline));
  return json.Dump();
}

std::optional<PutPolicy> PutPolicy::FromJson(const JsonValue& json) {
  std::optional<std::string> readScope = json.GetString("scope");
  if (!readScope) return std::nullopt;
  PutPolicy policy;
  policy.scope = std::move(*readScope);
  if (const JsonValue* d = json.Find("deadline"); d && !d->isNull()) {
    const std::optional<std::int64_t> n = d->AsInt();
    // Checked before narrowing, so an oversized deadline is refused instead of wrapped.
    if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
      return std::nullopt;
    policy.deadline = static_cast<std::int32_t>(*n);
  }
  return policy;
}

}  // namespace quorvel::QiNiuTools
