// ZoneHelper: which region serves a bucket, asked of the store's zone-query service once per access
// key and bucket and remembered for the rest of the process. Main thread only.
//
//   ZoneHelper::QueryZone(ak, bucket, [](const Zone& zone) { ... zone.CdnUpHosts.front() ... });
#pragma once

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

  // Calls action with the bucket's zone, from the cache or, later, from the service's reply. A
  // failed query, a null reply or a reply lacking what an upload needs is logged and calls nothing.
  static void QueryZone(std::string_view accessKey, std::string_view bucket, ZoneAction action);

  // The zone a reply describes: its upload hosts, its download host, and the management hosts of
  // the region its download host names. std::runtime_error when members are missing, the
  // accelerated list is empty, or a host is not a host name.
  [[nodiscard]] static Zone ZoneFromInfo(const ZoneInfo& info);

 private:
  static void OnZoneReply(const std::string& cacheKey, const std::string& reply, const ZoneAction& action);
  // access key + ":" + bucket -> zone; entries stay for the process.
  static std::map<std::string, Zone>& zoneCache();
};

}  // namespace quorvel::QiNiuTools
