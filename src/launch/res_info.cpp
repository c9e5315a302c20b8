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

namespace {
// A member whose value is a text: `member` is its key with what comes before it.
void AppendText(std::string& out, std::string_view member, std::string_view text) {
  out += member;
  JsonValue::AppendQuoted(out, text);
}
}  // namespace

std::string ResInfo::EncodeList(const std::vector<ResInfo>& list) {
  // Written directly: the list is saved after every downloaded file, so a tree per save would make
  // an update of thousands of files spend its time building trees.
  std::string out;
  out.reserve(list.size() * 96 + 2);
  out += '[';
  for (const ResInfo& info : list) {
    if (out.size() > 1) out += ',';
    AppendText(out, "{\"name\":", info.name);
    AppendText(out, ",\"md5\":", info.md5);
    out += ",\"size\":";
    out += std::to_string(info.size);
    if (!info.sha256.empty()) AppendText(out, ",\"sha256\":", info.sha256);
    if (!info.patches.empty()) {
      out += ",\"patches\":[";
      for (const ResPatch& patch : info.patches) {
        if (&patch != &info.patches.front()) out += ',';
        AppendText(out, "{\"from\":", patch.from);
        AppendText(out, ",\"name\":", patch.name);
        out += ",\"size\":";
        out += std::to_string(patch.size);
        AppendText(out, ",\"md5\":", patch.md5);
        if (!patch.sha256.empty()) AppendText(out, ",\"sha256\":", patch.sha256);
        if (patch.decrypted) out += ",\"decrypted\":true";
        out += '}';
      }
      out += ']';
    }
    out += '}';
  }
  out += ']';
  return out;
}

}  // namespace quorvel
