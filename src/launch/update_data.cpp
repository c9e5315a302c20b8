#include "launch/update_data.h"

#include <limits>

#include "launch/server_value_check.h"
#include "logging/log_utils.h"
#include "platform/json/json.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
// A whole number that fits 32 bits, or nullopt: a wider one must not be cut to a valid type.
std::optional<std::int32_t> Int32Member(const JsonValue& json, std::string_view key) {
  // A missing number becomes 0, which is in range, so the entry is kept with a type that is none
  // of the update kinds 1, 2 and 3.
  const std::int64_t value = json.GetInt(key).value_or(0);
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<UpdateData> EntryFromJson(const JsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  UpdateData entry;
  const auto updateType = Int32Member(json, "updateType"), launchType = Int32Member(json, "launchType");
  // An absent version stays empty and is accepted below; only non-empty text has to pass the
  // version check.
  entry.version = json.GetString("version").value_or("");
  // The version is stored and sent back: "2.2.0.1/../../x" is no version.
  if (!updateType || !launchType || (!entry.version.empty() && !ServerValueCheck::IsVersionText(entry.version))) {
    LogUtils::LogError(StringUtils::LinkText("refused an update entry with version ", entry.version,
                                             " and an out-of-range or malformed field"));
    return std::nullopt;
  }
  entry.updateType = *updateType;
  entry.launchType = *launchType;
  entry.setupUrl = json.GetString("setupUrl").value_or("");
  entry.resourceUrl = json.GetString("resourceUrl").value_or("");
  entry.dec = json.GetString("dec").value_or("");
  return entry;
}
}  // namespace

std::optional<UpdateDatas> UpdateDatas::FromJson(std::string_view text) {
  auto doc = JsonValue::Parse(text);
  if (!doc || !doc->isObject()) return std::nullopt;
  UpdateDatas reply;
  reply.code = static_cast<std::int32_t>(doc->GetInt("code").value_or(0));
  reply.msg = doc->GetString("msg").value_or("");
  reply.requestId = doc->GetString("requestId").value_or("");
  // Without an array, data stays nullopt; an empty array gives an empty vector, so callers can
  // tell the two apart.
  if (const JsonValue* data = doc->Find("data"); data && data->isArray()) {
    reply.data.emplace();
    // A refused element is stored as nullopt rather than skipped, so slot indexes match the reply
    // and readers must test each slot before use.
    for (const JsonValue& element : data->elements()) reply.data->push_back(EntryFromJson(element));
  }
  return reply;
}

}  // namespace quorvel
