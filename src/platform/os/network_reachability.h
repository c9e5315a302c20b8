// Network reachability, read from the machine's network interfaces.
//
//   if (NetworkReachability::Current() == Reachability::ReachableViaLocalAreaNetwork) { ... }
#pragma once

#include <span>
#include <string>

namespace quorvel {

enum class Reachability : int {
  NotReachable = 0,                    // no interface but loopback is up with an address
  ReachableViaCarrierDataNetwork = 1,  // only mobile-data interfaces (wwan*, rmnet*, ppp*, ccmni*) are up
  ReachableViaLocalAreaNetwork = 2,    // an Ethernet or Wi-Fi interface is up with an address
};

namespace NetworkReachability {
// Reads the interfaces that are up and running, not loopback, with an IPv4 or IPv6 address.
[[nodiscard]] Reachability Current();
// The rule Current applies to the names of those interfaces.
[[nodiscard]] Reachability Classify(std::span<const std::string> activeInterfaces);
}  // namespace NetworkReachability

}  // namespace quorvel
