// SilentListener: a loopback TCP port that accepts connections into its backlog and never says a
// word, so a TLS handshake or a request against it waits until the client gives up.
//
//   SilentListener silent;
//   auto req = HttpRequest::Create("https://127.0.0.1:" + std::to_string(silent.port()) + "/x");
#pragma once

namespace quorvel {

class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int port() const { return m_port; }

 private:
  int m_fd{-1};
  int m_port{0};
};

}  // namespace quorvel
