// VarnishServer: Debian's Varnish as a child process, a CDN edge cache on a free loopback port in
// front of an origin on another. It keeps every answer to a GET for `ttl` without asking the origin
// again, whatever the origin's headers say (and, like most edges, ignores a client's
// "Cache-Control: no-cache"), so a publish that changes
// files in place leaves it serving the old copies; a URL it has not seen (another query) goes
// to the origin. Stopped by the destructor; the child gets SIGKILL if the starting thread exits.
//
//   NginxServer origin(folder);
//   VarnishServer edge(origin.port());
//   std::string url = edge.Url("/content/a.bin");
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel {

class VarnishServer {
 public:
  // Throws std::runtime_error with varnishd's output when it cannot start.
  explicit VarnishServer(int originPort, std::chrono::seconds ttl = std::chrono::hours(1));
  ~VarnishServer();
  VarnishServer(const VarnishServer&) = delete;
  VarnishServer& operator=(const VarnishServer&) = delete;

  // Why no edge can be run here (varnishd missing), or empty.
  static std::string Unavailable();
  int port() const { return m_port; }
  std::string Url(std::string_view path = "/") const;
  void Stop();

 private:
  bool TryStart(int port, int originPort, std::chrono::seconds ttl);
  std::filesystem::path m_scratch{};
  pid_t m_pid{-1};
  int m_port{0};
};

}  // namespace quorvel
