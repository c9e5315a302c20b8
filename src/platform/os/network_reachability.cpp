#include "platform/os/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string>
#include <vector>

namespace quorvel::NetworkReachability {

namespace {
bool IsMobileDataName(std::string_view name) {
  for (std::string_view prefix : {"wwan", "rmnet", "ppp", "ccmni"}) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}
}  // namespace

Reachability Classify(std::span<const std::string> activeInterfaces) {
  if (activeInterfaces.empty()) return Reachability::NotReachable;
  for (const std::string& name : activeInterfaces) {
    if (!IsMobileDataName(name)) return Reachability::ReachableViaLocalAreaNetwork;
  }
  return Reachability::ReachableViaCarrierDataNetwork;
}

Reachability Current() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::NotReachable;
  std::vector<std::string> active;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || !entry->ifa_name) continue;
    const int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    // RUNNING as well as UP: a bridge or cable without a link is up but carries nothing.
    const unsigned flags = entry->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    active.emplace_back(entry->ifa_name);
  }
  freeifaddrs(list);
  return Classify(active);
}

}  // namespace quorvel::NetworkReachability
