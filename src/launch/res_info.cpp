#include "launch/res_info.h"

#include "launch/res_list.h"

#include "platform/json/json.h"
#include "util/string_utils.h"

namespace quorvel {

std::string ResInfo::ToString() const { return StringUtils::LinkText(name, "\r\n", md5, "\r\n", size); }

std::optional<std::vector<ResInfo>> ResInfo::DecodeList(std::string_view json) {
  ResList list;
  if (!list.Decode(json)) return std::nullopt;
  return list.Infos();
}

std::string ResInfo::EncodeList(const std::vector<ResInfo>& list) {
  // Written directly: the list is saved after every downloaded file, so a tree per save would make
  // an update of thousands of files spend its time building trees.
  std::string out;
  out.reserve(list.size() * 96 + 2);
  out += '[';
  for (const ResInfo& info : list) {
    if (out.size() > 1) out += ',';
    out += "{\"name\":";
    JsonValue::AppendQuoted(out, info.name);
    out += ",\"md5\":";
    JsonValue::AppendQuoted(out, info.md5);
    out += ",\"size\":";
    out += std::to_string(info.size);
    if (!info.sha256.empty()) {
      out += ",\"sha256\":";
      JsonValue::AppendQuoted(out, info.sha256);
    }
    out += '}';
  }
  out += ']';
  return out;
}

}  // namespace quorvel
