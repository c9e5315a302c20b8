#include "net/cloud_upload/zone_helper.h"

#include <exception>
#include <stdexcept>

#include "logging/log_utils.h"
#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/network_manager.h"
#include "platform/http/http.h"
#include "platform/json/json.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

namespace {

const std::vector<std::string>& Required(const std::optional<std::vector<std::string>>& hosts, const char* member) {
  if (!hosts) throw std::runtime_error(StringUtils::LinkText("zone reply: no ", member));
  for (const std::string& host : *hosts)
    if (!Zone::IsHostName(host)) throw std::runtime_error(StringUtils::LinkText("zone reply: ", member, " holds a bad host"));
  return *hosts;
}

// The region an io host belongs to, by the first id it contains; z0 when it names none.
std::string_view RegionOf(std::string_view iovipHost) {
  for (std::string_view id : {"z1", "z2", "na0", "as0"})
    if (iovipHost.find(id) != std::string_view::npos) return id;
  return "z0";
}

}  // namespace

std::map<std::string, Zone>& ZoneHelper::zoneCache() {
  static std::map<std::string, Zone> cache;
  return cache;
}

Zone ZoneHelper::ZoneFromInfo(const ZoneInfo& info) {
  if (!info.up || !info.up->src || !info.up->acc) throw std::runtime_error("zone reply: no up.src or up.acc");
  if (!info.io || !info.io->src) throw std::runtime_error("zone reply: no io.src");
  Zone zone;
  zone.SrcUpHosts = Required(info.up->src->main, "up.src.main");
  zone.CdnUpHosts = Required(info.up->acc->main, "up.acc.main");
  if (zone.CdnUpHosts.empty()) throw std::runtime_error("zone reply: up.acc.main is empty");
  const std::vector<std::string>& io = Required(info.io->src->main, "io.src.main");
  if (io.empty()) throw std::runtime_error("zone reply: io.src.main is empty");
  zone.IovipHost = io.front();
  const Zone& region = CloudUploadSettings::Current().Region(RegionOf(zone.IovipHost));
  zone.ApiHost = region.ApiHost;
  zone.RsHost = region.RsHost;
  zone.RsfHost = region.RsfHost;
  return zone;
}

void ZoneHelper::QueryZone(std::string_view accessKey, std::string_view bucket, ZoneAction action) {
  std::string cacheKey = StringUtils::LinkText(accessKey, ":", bucket);
  if (auto found = zoneCache().find(cacheKey); found != zoneCache().end()) {
    if (action) action(found->second);
    return;
  }
  // The values are escaped so that a bucket name cannot add query keys or a path of its own.
  const std::string url = StringUtils::LinkText("https://", CloudUploadSettings::Current().zoneQueryHost,
                                                "/v2/query?ak=", FormUrlEncode(accessKey),
                                                "&bucket=", FormUrlEncode(bucket));
  try {
    auto request = NetWorkManager::CreateMessage(
        HttpMethod::Get, url,
        [cacheKey = std::move(cacheKey), action = std::move(action)](const std::string& reply) {
          OnZoneReply(cacheKey, reply, action);
        },
        [](const std::string&) { LogUtils::LogError("ZoneHelper Error!"); });
    request->Send();
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
}

void ZoneHelper::OnZoneReply(const std::string& cacheKey, const std::string& reply, const ZoneAction& action) {
  // Runs inside the HTTP client's completion: nothing may escape from here.
  try {
    std::string error;
    const std::optional<JsonValue> json = JsonValue::Parse(reply, &error);
    if (!json) throw std::runtime_error(StringUtils::LinkText("zone reply: ", error));
    const std::optional<ZoneInfo> info = ZoneInfo::FromJson(*json);
    if (!info) return;
    const Zone& zone = zoneCache()[cacheKey] = ZoneFromInfo(*info);
    if (action) action(zone);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
}

}  // namespace quorvel::QiNiuTools
