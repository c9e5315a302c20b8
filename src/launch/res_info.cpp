#include "launch/res_info.h"

#include "logging/log_utils.h"
#include "platform/json/json.h"
#include "platform/json/json_list_reader.h"
#include "util/string_utils.h"

namespace quorvel {

std::string ResInfo::ToString() const { return StringUtils::LinkText(name, "\r\n", md5, "\r\n", size); }

namespace {
bool Refuse(const ResInfo& info, const char* what) {
  LogUtils::LogError(StringUtils::LinkText("refused a resource list whose entry ", info.name, " has ", what));
  return false;
}
}  // namespace

std::optional<std::vector<ResInfo>> ResInfo::DecodeList(std::string_view json) {
  // Server lists run to 100,000 entries: read member by member, no document tree.
  std::vector<ResInfo> list;
  list.reserve(json.size() / 96);
  const bool ok = JsonListReader::ReadObjects(
      json, [&] { list.emplace_back(); },
      [&](std::string_view key, const JsonScalar& value) {
        using Kind = JsonValue::Kind;
        ResInfo& info = list.back();
        if (key == "sha256") {
          if (value.kind == Kind::Null) return true;
          if (value.kind != Kind::String) return false;
          info.sha256.assign(value.string);
          return true;
        }
        const bool isName = key == "name", isMd5 = key == "md5", isSize = key == "size";
        if (!isName && !isMd5 && !isSize) return true;  // not ours
        switch (value.kind) {
          case Kind::Null: return true;
          case Kind::String:
            if (isSize) return false;
            (isName ? info.name : info.md5).assign(value.string);
            return true;
          case Kind::Int:
            if (!isSize) return false;
            if (value.intValue < 0) return Refuse(info, "a negative size");
            info.size = value.intValue;
            return true;
          case Kind::UInt:  // only beyond the int64 range
            return isSize && Refuse(info, "a size beyond 2^63");
          case Kind::Double:
            // Compared before converting: 1e19 or NaN converted to int64 is undefined.
            if (!isSize) return false;
            if (!(value.doubleValue >= 0.0 && value.doubleValue < 9223372036854775808.0))
              return Refuse(info, "a size out of range");
            info.size = static_cast<std::int64_t>(value.doubleValue);
            return true;
          default:
            return false;  // a known key of the wrong kind
        }
      });
  if (!ok) return std::nullopt;
  return list;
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
