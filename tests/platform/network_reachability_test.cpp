/*
 * Checks how a list of interface names maps to a kind of connection, then that the live query
 * gives a value in range.
 */
#include "platform/os/network_reachability.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

TEST(NetworkReachabilityTest, MobileDataOnlyWhenEveryActiveInterfaceIsMobile) {
  struct Case {
    std::vector<std::string> interfaces;
    Reachability expected;
  };
  // One non-mobile name outweighs the mobile ones, in either order; the empty list needs its own
  // answer, since "all mobile" would hold for it too.
  const Case cases[] = {
      {{}, Reachability::NotReachable},
      {{"eth0"}, Reachability::ReachableViaLocalAreaNetwork},
      {{"wlan0", "wwan0"}, Reachability::ReachableViaLocalAreaNetwork},
      {{"wwan0"}, Reachability::ReachableViaCarrierDataNetwork},
      {{"rmnet_data0", "ppp0", "ccmni1"}, Reachability::ReachableViaCarrierDataNetwork},
      {{"rmnet0", "enp3s0"}, Reachability::ReachableViaLocalAreaNetwork},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NetworkReachability::Classify(c.interfaces), c.expected) << ::testing::PrintToString(c.interfaces);
  }
  // Depends on the machine running the test.
  const Reachability current = NetworkReachability::Current();
  EXPECT_GE(static_cast<int>(current), 0);
  EXPECT_LE(static_cast<int>(current), 2);
}

}  // namespace
}  // namespace quorvel
