#include "launch/update_data.h"

#include "platform/json.h"

namespace quorvel {

namespace {
std::optional<UpdateData> EntryFromJson(const JsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  UpdateData entry;
  entry.updateType = static_cast<std::int32_t>(json.GetInt("updateType").value_or(0));
  entry.launchType = static_cast<std::int32_t>(json.GetInt("launchType").value_or(0));
  entry.version = json.GetString("version").value_or("");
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
  if (const JsonValue* data = doc->Find("data"); data && data->isArray()) {
    reply.data.emplace();
    for (const JsonValue& element : data->elements()) reply.data->push_back(EntryFromJson(element));
  }
  return reply;
}

}  // namespace quorvel
