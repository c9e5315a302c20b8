// Network reachability, read from the machine's network interfaces.
//
//   if (NetworkReachability::Current() == Reachability::ReachableViaLocalAreaNetwork) { ... }
#pragma once

namespace quorvel {

enum class Reachability : int {
  NotReachable = 0,                    // no interface but loopback is up with an address
  ReachableViaCarrierDataNetwork = 1,  // only a mobile-data interface (wwan*, rmnet*, ppp*) is up
  ReachableViaLocalAreaNetwork = 2,    // an Ethernet or Wi-Fi interface is up with an address
};

namespace NetworkReachability {
Reachability Current();
}

}  // namespace quorvel
