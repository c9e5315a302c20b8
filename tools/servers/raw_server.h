// RawServer: a loopback TCP server whose replies are written byte by byte by a script, for replies
// no well-behaved HTTP library would send (folded headers, lying lengths, endless bodies, resets).
// Each connection runs on its own thread; the script is called once per request read from it.
//
//   RawServer raw([](RawExchange& x) {
//     return x.Write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");   // true: keep the connection
//   });
//   auto req = HttpRequest::Create(raw.Url("/a"));
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class RawExchange {
 public:
  std::string head{};    // the request line and headers as received, without the blank line
  std::string target{};  // the request target (path and query)
  std::string body{};    // the request body (Content-Length bodies only)
  std::size_t index{0};  // 0 for the server's first request, counting every connection

  // False once the peer is gone or the server stops.
  bool Write(std::string_view bytes);
  // Sleeps up to d; false when the server stops meanwhile.
  bool Pause(std::chrono::milliseconds d);
  // Ends the connection with a reset (RST) instead of an orderly close.
  void Reset();
  // The first value of a request header (names without case), or empty.
  std::string Header(std::string_view name) const;

 private:
  friend class RawServer;
  int m_fd{-1};
  std::atomic<bool>* m_stopping{nullptr};
};

class RawServer {
 public:
  // Returns true to read the next request on the same connection, false to close it.
  using Script = std::function<bool(RawExchange&)>;

  explicit RawServer(Script script);  // listening once constructed
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  int port() const { return m_port; }
  std::string Url(std::string_view path) const;
  std::size_t RequestCount() const { return m_requests.load(); }
  std::vector<std::string> Targets() const;
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  int m_port{0};
  std::atomic<std::size_t> m_requests{0};
};

}  // namespace quorvel
