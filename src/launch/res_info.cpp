#include "launch/res_info.h"

#include <algorithm>
#include <cctype>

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

// More are never useful: a publisher keeps patches from its last few versions.
constexpr std::size_t kMostPatches = 16;

bool IsHex(std::string_view text, std::size_t length) {
  return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The entry's "patches" member. Patches only save bytes: a member that is not what a publisher
// writes is dropped whole (logged) and the file comes whole, rather than refusing the list.
std::vector<ResPatch> DecodePatches(const ResInfo& info, std::string_view text) {
  const std::optional<JsonValue> json = JsonValue::Parse(text);
  std::vector<ResPatch> patches;
  bool ok = json && json->isArray() && json->elements().size() <= kMostPatches;
  for (std::size_t i = 0; ok && i < json->elements().size(); ++i) {
    const JsonValue& item = json->elements()[i];
    ResPatch patch;
    const JsonValue* sizeValue = item.isObject() ? item.Find("size") : nullptr;
    const std::optional<std::int64_t> size = sizeValue ? sizeValue->AsInt() : std::nullopt;
    const JsonValue* decrypted = item.isObject() ? item.Find("decrypted") : nullptr;
    ok = size && *size > 0 && (!decrypted || decrypted->AsBool());
    if (!ok) break;
    patch.from = item.GetString("from").value_or("");
    patch.name = item.GetString("name").value_or("");
    patch.md5 = item.GetString("md5").value_or("");
    patch.sha256 = item.GetString("sha256").value_or("");
    patch.size = *size;
    patch.decrypted = decrypted && *decrypted->AsBool();
    ok = IsHex(patch.from, 32) && IsHex(patch.md5, 32) && (patch.sha256.empty() || IsHex(patch.sha256, 64)) && !patch.name.empty();
    patches.push_back(std::move(patch));
  }
  if (!ok) {
    LogUtils::LogWarning(StringUtils::LinkText("the patches of list entry ", info.name, " are not readable; the file comes whole"));
    return {};
  }
  return patches;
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
        if (key == "patches") {
          if (value.kind == Kind::Array) info.patches = DecodePatches(info, value.raw);
          return true;
        }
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
