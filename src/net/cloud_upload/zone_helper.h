// ZoneHelper: which region serves a bucket, asked of the store's zone-query service ("/v2/query"
// or "/v4/query", as the configuration says) and remembered per access key and bucket for as long
// as the reply's "ttl" allows (a day when it names none). Main thread only.
//
//   ZoneHelper::QueryZone(ak, bucket, [](const Zone& zone) { ... zone.UploadHosts() ... },
//                         [](const std::string& cause) { ... });
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "net/cloud_upload/zone.h"
#include "net/cloud_upload/zone_info.h"

namespace quorvel::QiNiuTools {

class ZoneHelper {
 public:
  using ZoneAction = std::function<void(const Zone& zone)>;
  using FailedAction = std::function<void(const std::string& cause)>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr int kDefaultTtl = 86400;
  static constexpr int kLongestTtl = 30 * 86400;

  // Calls action with the bucket's zone, from the cache or, later, from the service's reply. A
  // failed query (transport, status, a reply that does not parse, is null or lacks what an upload
  // needs) is logged with "ZoneHelper Error!" and calls failed with the cause.
  static void QueryZone(std::string_view accessKey, std::string_view bucket, ZoneAction action,
                        FailedAction failed = {});

  // The zone a reply describes: its upload hosts, its download host, and the management hosts of
  // the region its download host names. std::runtime_error when members are missing, the
  // accelerated list is empty, or a host is not a host name.
  [[nodiscard]] static Zone ZoneFromInfo(const ZoneInfo& info);

  // The clock the cache's lifetimes are measured with (the steady clock unless a test sets one).
  static void SetClock(Clock clock);

 private:
  struct Cached {
    Zone zone;
    std::chrono::steady_clock::time_point expires;
  };
  static void OnZoneReply(const std::string& cacheKey, const std::string& reply, const ZoneAction& action,
                          const FailedAction& failed);
  static std::map<std::string, Cached>& zoneCache();
  static std::chrono::steady_clock::time_point Now();
};

}  // namespace quorvel::QiNiuTools
