// NetLink: two test hosts in network namespaces of their own, a server and a client, joined by a
// bridge through a link with a student's network on it: delay and jitter and a bandwidth limit
// through VDE's wirefilter (this kernel has no netem), loss and outages through nftables in the
// client's namespace. Everything is made by the constructor and removed by the destructor (the
// namespaces, the link's processes, the flapping thread); namespaces that a killed run left behind
// are swept at the next start. Traffic stays between the two hosts' own addresses.
//
//   if (std::string why = NetLink::Unavailable(); !why.empty()) GTEST_SKIP() << why;
//   NetLink link(LinkProfileNamed("good-4g"));
//   NginxServer nginx(root, {.netns = link.serverNamespace(), .listenAddress = NetLink::kServerAddress});
//   ChildProcess shell(link.InClient({QUORVEL_SHELL_EXE, ...}));
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quorvel {

// A student's link, as both directions see it.
struct LinkProfile {
  const char* name{""};
  int rttMs{0};                    // round trip, split evenly between the two directions
  int jitterMs{0};                 // up to this much more, each direction
  std::int64_t bitsPerSecond{0};   // each direction; 0: unlimited
  double lossPercent{0};           // packets dropped at random, each direction
  int upSeconds{0};                // flapping: up this long, then down for downSeconds; 0: always up
  int downSeconds{0};

  std::int64_t bytesPerSecond() const { return bitsPerSecond / 8; }
  // The least time `bytes` can take over the link: bytes ÷ bandwidth (over the time it is up) plus
  // `roundTrips` round trips.
  double LimitSeconds(std::int64_t bytes, int roundTrips) const;
};

// Every profile, in one table: good 4G, poor 3G, congested school Wi-Fi, a flapping link.
std::span<const LinkProfile> LinkProfiles();
// Throws std::invalid_argument for a name not in the table.
const LinkProfile& LinkProfileNamed(std::string_view name);

class NetLink {
 public:
  static constexpr const char* kServerAddress = "10.213.7.1";
  static constexpr const char* kClientAddress = "10.213.7.2";

  // Why namespaces and the link cannot be made on this machine (not root, a tool missing), or empty.
  static std::string Unavailable();

  // Throws std::runtime_error naming the step that failed (what was made is removed again).
  explicit NetLink(const LinkProfile& profile);
  ~NetLink();
  NetLink(const NetLink&) = delete;
  NetLink& operator=(const NetLink&) = delete;

  const LinkProfile& profile() const { return m_profile; }
  const std::string& serverNamespace() const { return m_server; }
  const std::string& clientNamespace() const { return m_client; }
  // argv run in the client's namespace ("ip netns exec NAME ...").
  std::vector<std::string> InClient(std::vector<std::string> argv) const;
  // Runs fn on a thread that entered the namespace (sockets it makes live there), and waits for it.
  static void RunIn(const std::string& netns, const std::function<void()>& fn);

  // An outage: every packet to and from the client is dropped until SetDown(false). A flapping
  // profile does this by itself.
  void SetDown(bool down);
  // The link's measured round trip: a TCP handshake from the client to a listener on the server.
  std::chrono::microseconds MeasureRoundTrip();

 private:
  void Build();
  void TearDown();
  void StartLinkProcess(std::vector<std::string> argv, const std::string& log);

  LinkProfile m_profile;
  std::string m_prefix, m_server, m_client, m_hub, m_dir;
  std::vector<int> m_pids;  // vde_switch, wirefilter
  int m_stdinRead{-1};      // their standard input: they stop at its end
  int m_stdinWrite{-1};
  std::atomic<bool> m_stop{false};
  std::thread m_flapper;
};

}  // namespace quorvel
