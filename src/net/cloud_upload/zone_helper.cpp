#include "net/cloud_upload/zone_helper.h"

#include <exception>
#include <stdexcept>

#include "logging/log_utils.h"
#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/cloud_upload/store_request.h"
#include "platform/http/http.h"
#include "platform/json/json.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

namespace {

// The reference points into the ZoneInfo, so it is valid no longer than that object. An empty list
// passes; callers that need a host check for it themselves.
const std::vector<std::string>& Required(const std::optional<std::vector<std::string>>& hosts, const char* member) {
  if (!hosts) throw std::runtime_error(StringUtils::LinkText("zone reply: no ", member));
  for (const std::string& host : *hosts)
    if (!Zone::IsHostName(host)) throw std::runtime_error(StringUtils::LinkText("zone reply: ", member, " holds a bad host"));
  return *hosts;
}

// The region an io host belongs to, by the first id it contains; z0 when it names none.
std::string_view RegionOf(std::string_view iovipHost) {
  // The order of this list decides, not the position in the host: a host containing both z2 and z1
  // gives z1.
  for (std::string_view id : {"z1", "z2", "na0", "as0"})
    if (iovipHost.find(id) != std::string_view::npos) return id;
  return "z0";
}

ZoneHelper::Clock& StoredClock() {
  static ZoneHelper::Clock clock;
  return clock;
}

}  // namespace

std::map<std::string, ZoneHelper::Cached>& ZoneHelper::zoneCache() {
  static std::map<std::string, Cached> cache;
  return cache;
}

void ZoneHelper::SetClock(Clock clock) { StoredClock() = std::move(clock); }

std::chrono::steady_clock::time_point ZoneHelper::Now() {
  return StoredClock() ? StoredClock()() : std::chrono::steady_clock::now();
}

Zone ZoneHelper::ZoneFromInfo(const ZoneInfo& info) {
  if (!info.up || !info.up->src || !info.up->acc) throw std::runtime_error("zone reply: no up.src or up.acc");
  if (!info.io || !info.io->src) throw std::runtime_error("zone reply: no io.src");
  Zone zone;
  zone.SrcUpHosts = Required(info.up->src->main, "up.src.main");
  zone.CdnUpHosts = Required(info.up->acc->main, "up.acc.main");
  if (zone.CdnUpHosts.empty()) throw std::runtime_error("zone reply: up.acc.main is empty");
  for (const auto& backup : {info.up->acc->backup, info.up->src->backup})
    if (backup) {
      const std::vector<std::string>& hosts = Required(backup, "up backup");
      zone.BackupUpHosts.insert(zone.BackupUpHosts.end(), hosts.begin(), hosts.end());
    }
  const std::vector<std::string>& io = Required(info.io->src->main, "io.src.main");
  if (io.empty()) throw std::runtime_error("zone reply: io.src.main is empty");
  zone.IovipHost = io.front();
  const Zone& region = CloudUploadSettings::Current().Region(RegionOf(zone.IovipHost));
  zone.ApiHost = region.ApiHost;
  zone.RsHost = region.RsHost;
  zone.RsfHost = region.RsfHost;
  return zone;
}

void ZoneHelper::QueryZone(std::string_view accessKey, std::string_view bucket, ZoneAction action,
                           FailedAction failed) {
  std::string cacheKey = StringUtils::LinkText(accessKey, ":", bucket);
  if (auto found = zoneCache().find(cacheKey); found != zoneCache().end()) {
    if (Now() < found->second.expires) {
      if (action) action(found->second.zone);
      return;
    }
    zoneCache().erase(found);
  }
  const CloudUploadSettings& settings = CloudUploadSettings::Current();
  // The values are escaped so that a bucket name cannot add query keys or a path of its own.
  const std::string path = StringUtils::LinkText("/", settings.zoneQuery, "/query?ak=", FormUrlEncode(accessKey),
                                                 "&bucket=", FormUrlEncode(bucket));
  StoreRequest::Send(
      {settings.zoneQueryHost}, "zone query", {},
      [path](const std::string& base) { return HttpRequest::Create(base + path, HttpMethod::Get); },
      [cacheKey = std::move(cacheKey), action = std::move(action), failed = std::move(failed)](const StoreReply& reply) {
        if (!reply.ok) {
          LogUtils::LogError("ZoneHelper Error!");
          if (failed) failed(StringUtils::LinkText("zone query failed: ", reply.cause));
          return;
        }
        OnZoneReply(cacheKey, reply.body, action, failed);
      });
}

void ZoneHelper::OnZoneReply(const std::string& cacheKey, const std::string& reply, const ZoneAction& action,
                             const FailedAction& failed) {
  Zone zone;
  int ttl = 0;
  try {
    std::string error;
    const std::optional<JsonValue> json = JsonValue::Parse(reply, &error);
    if (!json) throw std::runtime_error(StringUtils::LinkText("zone reply: ", error));
    const std::optional<ZoneInfo> info = CloudUploadSettings::Current().zoneQuery == "v4" ? ZoneInfo::FromV4Json(*json)
                                                                                          : ZoneInfo::FromJson(*json);
    if (!info) throw std::runtime_error("zone reply: null");
    zone = ZoneFromInfo(*info);
    ttl = info->ttl;
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    LogUtils::LogError("ZoneHelper Error!");
    if (failed) failed(StringUtils::LinkText("zone query failed: ", e.what()));
    return;
  }
  if (ttl <= 0) ttl = kDefaultTtl;
  if (ttl > kLongestTtl) ttl = kLongestTtl;
  const Cached& cached = zoneCache()[cacheKey] = Cached{std::move(zone), Now() + std::chrono::seconds(ttl)};
  if (action) action(cached.zone);
}

}  // namespace quorvel::QiNiuTools
