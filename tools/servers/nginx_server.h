// NginxServer: Debian's nginx as a child process serving one folder on a free loopback port, with
// real Range support, HTTP/1.1 keep-alive and sendfile. Stopped (and its scratch folder removed)
// by the destructor.
//
//   NginxServer nginx(contentFolder);
//   std::string url = nginx.Url("/res/a.bundle");    // "http://127.0.0.1:<port>/res/a.bundle"
//
// The child gets SIGKILL if the thread that started it exits first, so a crashed test leaves no
// server behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel {

struct NginxOptions {
  std::string executable{"/usr/sbin/nginx"};
  // TLS: both set makes the server speak https with this certificate and key (PEM files).
  std::string certificateFile{};
  std::string keyFile{};
  // Extra directives for the server block (for example "limit_rate 1m;").
  std::string serverDirectives{};
  // HTTP/2 on the TLS port (clients that do not offer it in the TLS handshake get HTTP/1.1).
  bool http2{false};
  // Another network namespace to serve in (a name under /run/netns, see NetLink) and the address
  // to listen on there.
  std::string netns{};
  std::string listenAddress{"127.0.0.1"};
};

class NginxServer {
 public:
  // Throws std::runtime_error with nginx's error log when it cannot start.
  explicit NginxServer(std::filesystem::path root, NginxOptions options = {});
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  int port() const { return m_port; }
  const std::filesystem::path& root() const { return m_root; }
  // Scheme, listen address and port, followed by path (which starts with '/').
  std::string Url(std::string_view path = "/") const;
  // Stops the server now (the destructor does it otherwise).
  void Stop();

 private:
  bool TryStart(int port);

  std::filesystem::path m_root{};
  NginxOptions m_options{};
  std::filesystem::path m_scratch{};  // config, pid, logs and temp folders
  pid_t m_pid{-1};
  int m_port{0};
};

}  // namespace quorvel
