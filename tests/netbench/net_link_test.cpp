// The link fixture itself: its round trip is about the profile's (wirefilter delays both
// directions, to within its timer's grain: loopback would take microseconds), an outage cuts the
// link and its end mends it, and nothing is left behind.
#include "servers/net_link.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(NetLinkTest, DelaysBothWaysCutsOnAnOutageAndLeavesNothingBehind) {
  if (std::string why = NetLink::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  std::string client;
  {
    NetLink link(LinkProfileNamed("poor-3g"));
    client = link.clientNamespace();
    EXPECT_TRUE(std::filesystem::exists("/run/netns/" + client));
    constexpr auto kDelayed = 160ms;  // of the profile's 200
    EXPECT_GE(link.MeasureRoundTrip(), kDelayed);
    link.SetDown(true);
    EXPECT_LT(link.MeasureRoundTrip().count(), 0) << "a handshake went through an outage";
    link.SetDown(false);
    EXPECT_GE(link.MeasureRoundTrip(), kDelayed);
  }
  EXPECT_FALSE(std::filesystem::exists("/run/netns/" + client));
}

TEST(NetLinkTest, EachProfileHasItsLimit) {
  // 1 MiB over 1 Mbit/s is 8.39 s, and four round trips of 200 ms add 0.8 s.
  EXPECT_NEAR(LinkProfileNamed("poor-3g").LimitSeconds(1 << 20, 4), 8.3886 + 0.8, 1e-3);
  // Flapping: 5 Mbit/s for 10 s of every 15.
  EXPECT_NEAR(LinkProfileNamed("flapping").LimitSeconds(1 << 20, 0), 1.6777 * 1.5, 1e-3);
  EXPECT_THROW(LinkProfileNamed("dial-up"), std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
