#include "net/cloud_upload/zone_info.h"

#include <limits>
#include <stdexcept>

#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

namespace {

[[noreturn]] void Wrong(std::string_view member) {
  throw std::runtime_error(StringUtils::LinkText("zone reply: member \"", member, "\" has the wrong kind"));
}

// The member as an object, or null when absent or JSON null.
const JsonValue* Object(const JsonValue& parent, std::string_view key) {
  const JsonValue* v = parent.Find(key);
  if (!v || v->isNull()) return nullptr;
  if (!v->isObject()) Wrong(key);
  return v;
}

// An empty array gives a present, empty list, which differs from nullopt. One element that is not
// a string rejects the whole reply.
std::optional<std::vector<std::string>> Texts(const JsonValue& parent, std::string_view key) {
  const JsonValue* v = parent.Find(key);
  if (!v || v->isNull()) return std::nullopt;
  if (!v->isArray()) Wrong(key);
  std::vector<std::string> out;
  out.reserve(v->size());
  for (const JsonValue& e : v->elements()) {
    if (!e.isString()) Wrong(key);
    out.push_back(*e.AsString());
  }
  return out;
}

std::optional<UpDomain> Domain(const JsonValue& parent, std::string_view key) {
  const JsonValue* v = Object(parent, key);
  if (!v) return std::nullopt;
  UpDomain d;
  d.main = Texts(*v, "main");
  d.backup = Texts(*v, "backup");
  if (const JsonValue* info = v->Find("info"); info && !info->isNull()) {
    if (!info->isString()) Wrong("info");
    d.info = *info->AsString();
  }
  return d;
}

int Ttl(const JsonValue& parent) {
  const JsonValue* ttl = parent.Find("ttl");
  if (!ttl || ttl->isNull()) return 0;
  const std::optional<std::int64_t> n = ttl->AsInt();
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) Wrong("ttl");
  return static_cast<int>(*n);
}

}  // namespace

std::optional<ZoneInfo> ZoneInfo::FromJson(const JsonValue& json) {
  if (json.isNull()) return std::nullopt;
  if (!json.isObject()) throw std::runtime_error("zone reply: not an object");
  ZoneInfo info;
  info.ttl = Ttl(json);
  if (const JsonValue* io = Object(json, "io")) {
    Io read;
    if (const JsonValue* src = Object(*io, "src")) read.src = Src{Texts(*src, "main")};
    info.io = std::move(read);
  }
  if (const JsonValue* up = Object(json, "up")) {
    info.up = Up{Domain(*up, "acc"), Domain(*up, "oldacc"), Domain(*up, "src"), Domain(*up, "oldsrc")};
  }
  return info;
}

std::optional<ZoneInfo> ZoneInfo::FromV4Json(const JsonValue& json) {
  if (json.isNull()) return std::nullopt;
  if (!json.isObject()) throw std::runtime_error("zone reply: not an object");
  const JsonValue* hosts = json.Find("hosts");
  if (!hosts || hosts->isNull()) return std::nullopt;
  if (!hosts->isArray()) Wrong("hosts");
  if (hosts->size() == 0) return std::nullopt;
  const JsonValue& first = hosts->elements().front();
  if (!first.isObject()) Wrong("hosts");
  ZoneInfo info;
  info.ttl = Ttl(first);
  if (const JsonValue* io = Object(first, "io")) info.io = Io{Src{Texts(*io, "domains")}};
  if (const JsonValue* up = Object(first, "up")) {
    UpDomain src{Texts(*up, "domains"), Texts(*up, "old"), std::nullopt};
    std::optional<std::vector<std::string>> acc = Texts(*up, "acc_domains");
    UpDomain accDomain{acc && !acc->empty() ? acc : src.main, std::nullopt, std::nullopt};
    info.up = Up{accDomain, std::nullopt, src, std::nullopt};
  }
  return info;
}

}  // namespace quorvel::QiNiuTools
