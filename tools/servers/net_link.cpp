#include "servers/net_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Names begin with this and the pid of the process that made them, so a later run can tell
// leftovers of a dead process from a live run's.
constexpr std::string_view kPrefix = "qvnb";

// The tool's full path (children started with execv need one), or empty.
std::string OnPath(const char* tool) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
    if (std::string path = std::string(dir) + "/" + tool; ::access(path.c_str(), X_OK) == 0) return path;
  return {};
}

// Runs argv to its end (at most 20 s); its stderr is returned in `error` when it fails.
bool Run(const std::vector<std::string>& argv, std::string* error = nullptr, const std::string& input = {}) {
  char errPath[] = "/tmp/qvnb-err-XXXXXX";
  int errFd = ::mkstemp(errPath);
  int in[2] = {-1, -1};
  if (!input.empty() && ::pipe2(in, O_CLOEXEC) != 0) in[0] = in[1] = -1;
  std::vector<char*> args;
  std::vector<std::string> copy = argv;
  // Resolved before the fork: after it, only calls that are safe in a child of a threaded process.
  if (std::string path = OnPath(copy.front().c_str()); !path.empty()) copy.front() = path;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (errFd >= 0) ::dup2(errFd, 2);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    ::dup2(in[0] >= 0 ? in[0] : null, 0);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (in[0] >= 0) {
    ::close(in[0]);
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
  }
  int status = -1;
  bool ok = false;
  if (pid > 0) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(2ms);
    }
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  if (errFd >= 0) {
    if (!ok && error) {
      std::ifstream e(errPath);
      std::ostringstream s;
      s << e.rdbuf();
      *error = s.str();
    }
    ::close(errFd);
    ::unlink(errPath);
  }
  return ok;
}

void Must(const std::vector<std::string>& argv, const std::string& input = {}) {
  std::string error;
  if (Run(argv, &error, input)) return;
  std::string line;
  for (const auto& a : argv) line += a + " ";
  throw std::runtime_error("net link: " + line + "failed: " + error);
}

std::vector<std::string> In(const std::string& netns, std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"ip", "netns", "exec", netns});
  return argv;
}


// Namespaces of runs whose process is gone: their link processes are killed and they are removed.
void SweepLeftovers() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/run/netns", ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kPrefix)) continue;
    const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
    if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    std::string pids;
    {
      char path[] = "/tmp/qvnb-pids-XXXXXX";
      int fd = ::mkstemp(path);
      if (fd >= 0) {
        ::close(fd);
        Run({"sh", "-c", "ip netns pids " + name + " > " + path});
        std::ifstream in(path);
        for (long p; in >> p;) ::kill(static_cast<pid_t>(p), SIGKILL);
        ::unlink(path);
      }
    }
    Run({"ip", "netns", "del", name});
  }
}

// The nftables table of the client: random loss in both directions, and a gate that an outage closes.
std::string LossRules(double lossPercent) {
  std::ostringstream s;
  s << "table inet qvnb {\n"
    << "  chain gate_in { type filter hook input priority -10; policy accept; }\n"
    << "  chain gate_out { type filter hook output priority -10; policy accept; }\n"
    << "  chain loss_in { type filter hook input priority 0; policy accept;\n";
  const int perTenThousand = static_cast<int>(lossPercent * 100.0 + 0.5);
  if (perTenThousand > 0) s << "    numgen random mod 10000 < " << perTenThousand << " drop\n";
  s << "  }\n  chain loss_out { type filter hook output priority 0; policy accept;\n";
  if (perTenThousand > 0) s << "    numgen random mod 10000 < " << perTenThousand << " drop\n";
  s << "  }\n}\n";
  return s.str();
}

}  // namespace

double LinkProfile::LimitSeconds(std::int64_t bytes, int roundTrips) const {
  double transfer = bitsPerSecond > 0 ? static_cast<double>(bytes) * 8.0 / static_cast<double>(bitsPerSecond) : 0.0;
  // A flapping link carries bytes only while it is up.
  if (upSeconds > 0 && downSeconds > 0) transfer *= static_cast<double>(upSeconds + downSeconds) / upSeconds;
  return transfer + roundTrips * rttMs / 1000.0;
}

std::span<const LinkProfile> LinkProfiles() {
  static const LinkProfile kProfiles[] = {
      {.name = "good-4g", .rttMs = 40, .jitterMs = 5, .bitsPerSecond = 20'000'000},
      {.name = "poor-3g", .rttMs = 200, .jitterMs = 20, .bitsPerSecond = 1'000'000, .lossPercent = 1},
      {.name = "school-wifi", .rttMs = 100, .jitterMs = 20, .bitsPerSecond = 5'000'000, .lossPercent = 3},
      {.name = "flapping", .rttMs = 100, .jitterMs = 10, .bitsPerSecond = 5'000'000, .upSeconds = 10, .downSeconds = 5},
  };
  return kProfiles;
}

const LinkProfile& LinkProfileNamed(std::string_view name) {
  for (const LinkProfile& p : LinkProfiles())
    if (name == p.name) return p;
  throw std::invalid_argument("no link profile named " + std::string(name));
}

std::string NetLink::Unavailable() {
  if (::geteuid() != 0) return "network namespaces need root";
  for (const char* tool : {"ip", "nft", "vde_switch", "wirefilter"})
    if (OnPath(tool).empty()) return std::string("the link needs ") + tool + " (scripts/setup installs it)";
  if (::access("/dev/net/tun", R_OK | W_OK) != 0) return "no /dev/net/tun for the link's tap devices";
  static const std::string probe = [] {
    const std::string name = std::string(kPrefix) + std::to_string(::getpid()) + "probe";
    std::string error;
    if (!Run({"ip", "netns", "add", name}, &error)) return "cannot make a network namespace: " + error;
    Run({"ip", "netns", "del", name});
    return std::string();
  }();
  return probe;
}

std::vector<std::string> NetLink::InClient(std::vector<std::string> argv) const {
  argv = In(m_client, std::move(argv));
  argv.front() = OnPath("ip");
  return argv;
}

void NetLink::RunIn(const std::string& netns, const std::function<void()>& fn) {
  std::exception_ptr failure;
  std::thread([&] {
    try {
      const int fd = ::open(("/run/netns/" + netns).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot enter the network namespace " + netns);
      }
      ::close(fd);
      fn();
    } catch (...) {
      failure = std::current_exception();
    }
  }).join();
  if (failure) std::rethrow_exception(failure);
}

NetLink::NetLink(const LinkProfile& profile) : m_profile(profile) {
  static std::atomic<int> counter{0};
  SweepLeftovers();
  m_prefix = std::string(kPrefix) + std::to_string(::getpid()) + "n" + std::to_string(counter++);
  m_server = m_prefix + "s";
  m_client = m_prefix + "c";
  m_hub = m_prefix + "h";
  m_dir = (fs::temp_directory_path() / m_prefix).string();
  try {
    Build();
  } catch (...) {
    TearDown();
    throw;
  }
}

NetLink::~NetLink() { TearDown(); }

void NetLink::Build() {
  fs::create_directories(m_dir);
  for (const std::string& ns : {m_server, m_client, m_hub}) Must({"ip", "netns", "add", ns});
  // Server and client each have one interface; their peers meet in the hub's namespace, the
  // client's through a bridge of its own, the VDE hub on tap A, wirefilter and tap B.
  Must({"ip", "link", "add", "eth0", "netns", m_server, "address", "02:51:76:00:07:01", "type", "veth", "peer", "name",
        "srv", "netns", m_hub});
  Must({"ip", "link", "add", "eth0", "netns", m_client, "address", "02:51:76:00:07:02", "type", "veth", "peer", "name",
        "cli", "netns", m_hub});
  const auto hub = [&](std::vector<std::string> argv) { Must(In(m_hub, std::move(argv))); };
  hub({"ip", "link", "add", "net", "type", "bridge"});
  hub({"ip", "link", "add", "clink", "type", "bridge"});
  hub({"ip", "tuntap", "add", "dev", "tapa", "mode", "tap"});
  hub({"ip", "tuntap", "add", "dev", "tapb", "mode", "tap"});
  hub({"ip", "link", "set", "srv", "master", "net"});
  hub({"ip", "link", "set", "tapb", "master", "net"});
  hub({"ip", "link", "set", "cli", "master", "clink"});
  hub({"ip", "link", "set", "tapa", "master", "clink"});
  for (const char* dev : {"lo", "net", "clink", "tapa", "tapb", "srv", "cli"}) hub({"ip", "link", "set", dev, "up"});
  struct Host {
    const std::string& ns;
    const char* address;
    const char* peer;
    const char* peerMac;
  };
  for (const Host& h : {Host{m_server, kServerAddress, kClientAddress, "02:51:76:00:07:02"},
                        Host{m_client, kClientAddress, kServerAddress, "02:51:76:00:07:01"}}) {
    Must(In(h.ns, {"ip", "addr", "add", std::string(h.address) + "/29", "dev", "eth0"}));
    Must(In(h.ns, {"ip", "link", "set", "lo", "up"}));
    Must(In(h.ns, {"ip", "link", "set", "eth0", "up"}));
    // Static neighbours: an ARP exchange lost to the link's own loss would stall a connection.
    Must(In(h.ns, {"ip", "neigh", "replace", h.peer, "lladdr", h.peerMac, "dev", "eth0", "nud", "permanent"}));
  }
  Must(In(m_client, {"nft", "-f", "-"}), LossRules(m_profile.lossPercent));

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("net link: pipe failed");
  m_stdinRead = fds[0];
  m_stdinWrite = fds[1];
  const std::string sock = m_dir + "/switch";
  StartLinkProcess({"vde_switch", "--hub", "--tap", "tapa", "--sock", sock}, m_dir + "/switch.log");
  // wirefilter needs the switch's socket.
  for (int i = 0; i < 500 && !fs::exists(sock + "/ctl"); ++i) std::this_thread::sleep_for(10ms);
  const int oneWay = m_profile.rttMs / 2;
  std::vector<std::string> filter = {"wirefilter", "-v", sock + ":tap://tapb", "-d",
                                     std::to_string(oneWay) + "+" + std::to_string(m_profile.jitterMs)};
  if (m_profile.bytesPerSecond() > 0) {
    filter.insert(filter.end(), {"-b", std::to_string(m_profile.bytesPerSecond())});
  }
  StartLinkProcess(filter, m_dir + "/wirefilter.log");
  ::close(m_stdinRead);
  m_stdinRead = -1;

  // Up once a handshake goes through (the filter takes a moment to plug in).
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (MeasureRoundTrip().count() < 0) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("net link: no handshake through the link");
    std::this_thread::sleep_for(50ms);
  }
  if (m_profile.upSeconds > 0 && m_profile.downSeconds > 0) {
    m_flapper = std::thread([this] {
      bool down = false;
      auto next = std::chrono::steady_clock::now() + std::chrono::seconds(m_profile.upSeconds);
      while (!m_stop.load()) {
        std::this_thread::sleep_for(50ms);
        if (std::chrono::steady_clock::now() < next) continue;
        down = !down;
        SetDown(down);
        next += std::chrono::seconds(down ? m_profile.downSeconds : m_profile.upSeconds);
      }
    });
  }
}

void NetLink::StartLinkProcess(std::vector<std::string> argv, const std::string& log) {
  std::vector<std::string> full = In(m_hub, std::move(argv));
  full.front() = OnPath("ip");
  std::vector<char*> args;
  for (auto& a : full) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("net link: fork failed");
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::dup2(m_stdinRead, 0);  // both stop at the end of their standard input: ours never ends
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  m_pids.push_back(pid);
}

void NetLink::SetDown(bool down) {
  for (const char* chain : {"gate_in", "gate_out"}) {
    if (down) {
      Run(In(m_client, {"nft", "add", "rule", "inet", "qvnb", chain, "drop"}));
    } else {
      Run(In(m_client, {"nft", "flush", "chain", "inet", "qvnb", chain}));
    }
  }
}

std::chrono::microseconds NetLink::MeasureRoundTrip() {
  int port = 0;
  int listener = -1;
  RunIn(m_server, [&] {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, kServerAddress, &addr.sin_addr);
    socklen_t len = sizeof(addr);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listener, 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("net link: cannot listen on the server");
    port = ntohs(addr.sin_port);
  });
  std::chrono::microseconds rtt{-1};
  RunIn(m_client, [&] {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, kServerAddress, &addr.sin_addr);
    timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    const auto start = std::chrono::steady_clock::now();
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
      rtt = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ::close(fd);
  });
  ::close(listener);
  return rtt;
}

void NetLink::TearDown() {
  m_stop = true;
  if (m_flapper.joinable()) m_flapper.join();
  for (int pid : m_pids) ::kill(pid, SIGKILL);
  for (int pid : m_pids) ::waitpid(pid, nullptr, 0);
  m_pids.clear();
  for (int* fd : {&m_stdinRead, &m_stdinWrite})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
  for (const std::string& ns : {m_client, m_server, m_hub})
    if (!ns.empty()) Run({"ip", "netns", "del", ns});
  std::error_code ec;
  if (!m_dir.empty()) fs::remove_all(m_dir, ec);
}

}  // namespace quorvel
