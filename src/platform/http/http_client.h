// HttpClient: the process-wide HTTP transport on libcurl's multi interface. Requests queue on it
// (HttpRequest::Send); Update, called each frame on the main thread, moves the transfers on
// and delivers every progress report, streamed batch and completion there, never on another thread.
//
//   EngineServices::AttachHttp();                     // with an engine: Update becomes a frame service
//   HttpClient::Instance().SetRequestTimeout(std::chrono::seconds(30));
//   while (!done) { HttpClient::Instance().Update(); HttpClient::Instance().Wait(std::chrono::milliseconds(10)); }
//
// Settings are read when a request is made (proxy) or started (time-outs, CA file). Defaults:
// connect time-out 20 s, request time-out 60 s for the whole exchange (0: no request time-out;
// a connect time-out of 0 falls back to libcurl's 300 s), no proxy (environment proxy variables
// are ignored), TLS peers verified against the system CA store, collected bodies up to 16 MiB. Responses are not stored:
// cacheFolder only names the folder (persistent/HTTPCache once attached to an engine), and a
// request with caching disabled sends "Cache-Control: no-cache" so no cache on the way answers
// it. Only http and https are spoken; redirects are followed (at most 10) within the scheme, and
// one to another scheme fails the request (Error). HTTP/2 is spoken over TLS with servers that
// offer it (SetHttpVersion): requests to one origin then share one connection, many at a time,
// instead of opening one connection each; its responses carry no reason phrase. Plain http stays
// HTTP/1.1 unless prior knowledge is chosen.
//
// Platform note: every transfer gets a fresh easy handle. libcurl 7.88 (Debian 12) keeps a pointer
// into freed header storage when a reused handle receives a response whose first header line is
// folded (fixed upstream in 8.1); connections are still reused through the multi handle's cache.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http/http_request.h"

namespace quorvel {

class HttpClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultConnectTimeout{20'000};
  static constexpr std::chrono::milliseconds kDefaultRequestTimeout{60'000};
  static constexpr std::size_t kDefaultBodyLimit = 16u << 20;

  static HttpClient& Instance();

  // ---- Process-wide settings (main thread)
  // Empty removes the proxy; otherwise an absolute http(s) URL, or std::invalid_argument is
  // thrown and the setting stays as it was. Applies to requests made after the call.
  void SetProxy(std::string_view url);
  void RemoveProxy() { m_proxy.clear(); }
  const std::string& proxy() const { return m_proxy; }
  void SetConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
  std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
  void SetRequestTimeout(std::chrono::milliseconds timeout) { m_requestTimeout = timeout; }
  std::chrono::milliseconds requestTimeout() const { return m_requestTimeout; }
  // An explicit folder; EngineServices::AttachHttp no longer replaces it.
  void SetCacheFolder(std::string folder) {
    m_cacheFolder = std::move(folder);
    m_cacheFolderSet = true;
  }
  // A default that an explicit folder overrides, whichever comes first.
  void SetDefaultCacheFolder(std::string folder) {
    if (!m_cacheFolderSet) m_cacheFolder = std::move(folder);
  }
  bool cacheFolderChosen() const { return m_cacheFolderSet; }
  const std::string& cacheFolder() const { return m_cacheFolder; }
  // Most bytes a collected (non-streaming) response body may hold; a longer one, or one announcing
  // more, fails the request (Error, errorTrace names the limit). Streamed bodies are not limited.
  void SetBodyLimit(std::size_t bytes) { m_bodyLimit = bytes; }
  std::size_t bodyLimit() const { return m_bodyLimit; }
  // Which HTTP new transfers speak (default HttpVersion::Http2).
  void SetHttpVersion(HttpVersion version) { m_httpVersion = version; }
  HttpVersion httpVersion() const { return m_httpVersion; }
  // True once a response from url's origin (scheme, host, port) came over HTTP/2 (until
  // CloseIdleConnections): requests to it share one connection, so a caller may keep more of them
  // in flight.
  [[nodiscard]] bool Multiplexes(std::string_view url) const;
  // A PEM file of CA certificates trusted besides the system store (empty: none).
  void SetExtraCaFile(std::string path) { m_extraCaFile = std::move(path); }
  const std::string& extraCaFile() const { return m_extraCaFile; }
  // Where the client reports what its callers' failure handling cannot tell apart from a network
  // failure (a server that compresses a body asked for as plain bytes). EngineServices::AttachHttp makes
  // it the engine log, at Error level; unset, such reports go nowhere.
  void SetProblemReporter(std::function<void(const std::string&)> reporter);

  // ---- The loop (main thread)
  // Starts queued requests, moves transfers on and runs the handlers that are due. A handler that
  // throws does not stop the others; the first exception is rethrown once all ran. A call from
  // inside a handler does nothing.
  void Update();
  // Blocks until a transfer has something to do or the time-out passes (returns at once when
  // Update has work waiting). The engine waits between frames with it; tests and tools use it
  // between Updates instead of a frame clock.
  void Wait(std::chrono::milliseconds timeout);
  // Any thread: a Wait sleeping now (or the next one) returns from its sleep at once.
  void Wake();
  // Requests sent and not yet completed.
  [[nodiscard]] std::size_t pendingCount() const;
  // Closes every kept-alive connection when no request is pending (returns false and does
  // nothing otherwise): after a network change, or before a local server stops so it need not
  // wait for idle connections to time out.
  bool CloseIdleConnections();

  // The absolute form of url; std::invalid_argument when it is not an absolute http(s) URL.
  [[nodiscard]] static std::string NormaliseUrl(std::string_view url);

  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

 private:
  friend class HttpRequest;
  struct Impl;

  HttpClient();
  ~HttpClient();
  void Enqueue(std::shared_ptr<HttpRequest> request);
  void Abort(HttpRequest& request);

  std::unique_ptr<Impl> m_impl;
  std::string m_proxy{};
  std::chrono::milliseconds m_connectTimeout{kDefaultConnectTimeout};
  std::chrono::milliseconds m_requestTimeout{kDefaultRequestTimeout};
  std::string m_cacheFolder{};
  bool m_cacheFolderSet{false};
  std::string m_extraCaFile{};
  std::size_t m_bodyLimit{kDefaultBodyLimit};
  HttpVersion m_httpVersion{HttpVersion::Http2};
};

}  // namespace quorvel
