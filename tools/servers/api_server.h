// ApiServer: a scripted HTTP server on a free loopback port, on its own threads. It answers paths
// with set or queued replies, serves a folder with Range support, records every request for
// assertions, and misbehaves on demand per path (cut-offs, wrong ranges, stalls, no length, ...).
//
//   ApiServer api;
//   api.SetReply("/student/version/check", {.status = 200, .body = R"({"code":0})"});
//   api.SetFault("/res/a.bin", {.fault = ServerFault::CloseAfterBytes, .bytes = 1000});
//   ... api.Requests().back().params ...
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

struct ServerReply {
  int status{200};
  std::string body{};
  std::string contentType{"text/plain"};
  std::vector<std::pair<std::string, std::string>> headers{};
};

// Ways a path can misbehave.
enum class ServerFault : int {
  None = 0,               // behaves
  CloseAfterBytes = 1,    // announces the full Content-Length, sends `bytes` of the body, closes
  IgnoreRange = 2,        // answers a Range request with 200 and the whole body
  WrongContentRange = 3,  // answers a Range request with 206, the whole body and "bytes 0-…"
  NotFound = 4,           // 404 whatever the path holds
  ServerError = 5,        // 500 whatever the path holds
  Stall = 6,              // waits `duration` (cut short when the server stops), then answers
  ChunkedNoLength = 7,    // no Content-Length: chunked transfer coding
  CloseDelimited = 8,     // no Content-Length: the body ends when the server closes
  SlowTrickle = 9,        // `bytes` of the body every `interval`
};

struct FaultSpec {
  ServerFault fault{ServerFault::None};
  std::size_t bytes{0};
  std::chrono::milliseconds duration{0};  // Stall
  std::chrono::milliseconds interval{0};  // SlowTrickle
};

struct RecordedRequest {
  struct Part {
    std::string name{};
    std::string content{};
    std::string fileName{};
    std::string contentType{};
  };
  std::string method{};
  std::string path{};    // without the query
  std::string query{};   // raw, after '?' (empty without one)
  std::string target{};  // as on the request line
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};                                         // empty for multipart bodies (see parts)
  std::vector<std::pair<std::string, std::string>> params{};  // query and URL-encoded form fields, decoded
  std::vector<Part> parts{};                                  // multipart/form-data parts
  int remotePort{0};

  // First value of a header (names without case), or empty.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // First value of a param, or empty.
  std::string Param(std::string_view name) const;
};

class ApiServer {
 public:
  ApiServer();  // listening once constructed
  // On a chosen loopback port (0: any free one); std::runtime_error when it cannot be bound.
  explicit ApiServer(int port);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>" followed by path.
  std::string Url(std::string_view path) const;

  // Replies per path (exact match, query ignored): queued replies are used first, in order, then
  // the set reply; then a file under the served folder; else 404.
  void SetReply(std::string path, ServerReply reply);
  void QueueReply(std::string path, ServerReply reply);
  void ServeFolder(std::filesystem::path folder);
  void SetFault(std::string path, FaultSpec fault);
  void ClearFaults();

  // Called on a server thread after each request with one line: method, target, status, range.
  void SetRequestLogger(std::function<void(const std::string& line)> logger);

  // Off: requests are no longer kept (a long-running server, whose records would only grow).
  void SetRecording(bool on);
  // Request bodies longer than this are refused with 413 before they are read.
  void SetBodyLimit(std::size_t bytes);

  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount() const;
  // Distinct client connections seen (by client port).
  std::size_t ConnectionCount() const;
  void ClearRecords();
  // Forgets replies, queues, faults, the served folder and the records: a fresh server on the
  // same port, for suites that share one server.
  void Reset();

  // Waits up to a second for each idle kept-alive client connection (HttpClient's
  // CloseIdleConnections first makes this immediate).
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace quorvel
