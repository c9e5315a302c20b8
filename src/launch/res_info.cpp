#include "launch/res_info.h"

#include "platform/json.h"
#include "util/string_utils.h"

namespace quorvel {

std::string ResInfo::ToString() const { return StringUtils::LinkText(name, "\r\n", md5, "\r\n", size); }

std::optional<std::vector<ResInfo>> ResInfo::DecodeList(std::string_view json) {
  auto doc = JsonValue::Parse(json);
  if (!doc || !doc->isArray()) return std::nullopt;
  std::vector<ResInfo> list;
  list.reserve(doc->size());
  for (const JsonValue& element : doc->elements()) {
    if (!element.isObject()) return std::nullopt;
    ResInfo info;
    for (const auto& [key, value] : element.members()) {
      if (key == "name" && value.isString()) {
        info.name = *value.AsString();
      } else if (key == "md5" && value.isString()) {
        info.md5 = *value.AsString();
      } else if (key == "size" && value.isNumber()) {
        info.size = value.AsInt().value_or(static_cast<std::int64_t>(value.AsDouble().value_or(0)));
      } else if ((key == "name" || key == "md5" || key == "size") && !value.isNull()) {
        return std::nullopt;  // a known key of the wrong kind
      }
    }
    list.push_back(std::move(info));
  }
  return list;
}

std::string ResInfo::EncodeList(const std::vector<ResInfo>& list) {
  JsonValue array = JsonValue::Array();
  for (const ResInfo& info : list) {
    JsonValue entry = JsonValue::Object();
    entry.Set("name", info.name);
    entry.Set("md5", info.md5);
    entry.Set("size", info.size);
    array.Append(std::move(entry));
  }
  return array.Dump();
}

}  // namespace quorvel
