// HttpRequest: one HTTP exchange. Made with an absolute http(s) URL, filled (headers, body,
// options), then sent; the HttpClient owns it from Send until its completion handler has run, and
// every handler runs on the main thread inside HttpClient::Update.
//
//   auto req = HttpRequest::Create("http://127.0.0.1:8080/student/version/check", HttpMethod::Post,
//                                  [](HttpRequest& r, HttpResponse* resp) { /* resp null unless Finished */ });
//   req->AddField("version", "1.2.0");
//   req->Send();
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/http_form.h"
#include "platform/http/http_response.h"
#include "platform/http/http_types.h"

namespace quorvel {

struct HttpTransfer;  // the client's per-request transport state

// How Send encodes the body (see HttpRequest::bodyKind).
enum class HttpBodyKind : int {
  None = 0,        // no fields, no raw data: no body
  Raw = 1,         // SetRawData: the bytes as given, Content-Type only if the caller set one
  UrlEncoded = 2,  // text fields only, all short: application/x-www-form-urlencoded
  Multipart = 3,   // a binary field, a long text value or an attached HttpForm: multipart/form-data
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  // Called once per request. The response is present exactly when the state is Finished.
  using CompletionHandler = std::function<void(HttpRequest& request, HttpResponse* response)>;
  // Streaming: called with the fragments (each at most kFragmentSize bytes) that arrived since the
  // last call; the handler may move them out, and buffers of kFragmentSize capacity it leaves in
  // their place are reused for later fragments. The last call has finished = true.
  using BatchHandler =
      std::function<void(HttpRequest& request, HttpResponse& response, std::vector<Bytes>& fragments, bool finished)>;
  // Bytes of this response's body received so far and its Content-Length (0 when unknown).
  using ProgressHandler = std::function<void(HttpRequest& request, std::int64_t received, std::int64_t total)>;

  static constexpr std::size_t kFragmentSize = 65536;

  // Throws std::invalid_argument when url is not an absolute http or https URL.
  [[nodiscard]] static std::shared_ptr<HttpRequest> Create(std::string_view url, HttpMethod method = HttpMethod::Get,
                                                           CompletionHandler onFinished = {});
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // The URL in its absolute, normalised form ("http://host/" for "http://host").
  const std::string& url() const { return m_url; }
  HttpMethod method() const { return m_method; }
  void SetMethod(HttpMethod method) { m_method = method; }

  // ---- Headers (sent as given; the client adds only what the options below imply)
  void AddHeader(std::string name, std::string value) { m_headers.Add(std::move(name), std::move(value)); }
  void SetHeader(std::string_view name, std::string value) { m_headers.Set(name, std::move(value)); }
  void RemoveHeader(std::string_view name) { m_headers.Remove(name); }
  const HttpHeaders& headers() const { return m_headers; }

  // ---- Body
  // A raw body wins over any fields; an empty one still counts (Content-Length: 0).
  void SetRawData(Bytes data) { m_rawData = std::move(data); }
  void SetRawData(std::string_view text) { m_rawData = Bytes(text.begin(), text.end()); }
  const std::optional<Bytes>& rawData() const { return m_rawData; }
  void AddField(std::string name, std::string_view value) { m_form.AddField(std::move(name), value); }
  void AddBinaryData(std::string name, Bytes content, std::string fileName = {}, std::string mimeType = {}) {
    m_form.AddBinaryData(std::move(name), std::move(content), std::move(fileName), std::move(mimeType));
  }
  // Replaces the fields by the form's and always sends multipart; AddField/AddBinaryData append to it.
  void SetForm(HttpForm form);
  const HttpForm& form() const { return m_form; }
  [[nodiscard]] HttpBodyKind bodyKind() const;
  // The body Send will transmit and its Content-Type (empty for None and for Raw without one).
  struct Body {
    Bytes bytes{};
    std::string contentType{};
  };
  [[nodiscard]] Body BuildBody() const;

  // ---- Options
  // Off: the connection is closed after this request ("Connection: close") and never reused.
  void SetKeepAlive(bool on) { m_keepAlive = on; }
  bool keepAlive() const { return m_keepAlive; }
  // On: "Cache-Control: no-cache" and "Pragma: no-cache" ask every cache on the way for a fresh copy.
  void DisableCache(bool disabled) { m_cacheDisabled = disabled; }
  bool cacheDisabled() const { return m_cacheDisabled; }
  // Compressed: asks for "gzip, deflate" and hands over the decoded body (lengths and checksums are
  // of the decoded bytes: a decoded response's contentLength is unknown, -1, until it completes, and
  // so are progress totals). Identity: asks for the plain bytes, as
  // bodies that a later Range resumes need (a range of a compressed body is a range of its
  // encoding); a success reply compressed anyway fails the request (Error) with a message naming
  // the encoding. Unset: compressed, except for streamed requests and requests with a Range header.
  void SetAcceptCompressed(bool on) { m_acceptCompressed = on; }
  [[nodiscard]] bool acceptsCompressed() const;
  // Sets "Range: bytes=from-" (to < 0) or "bytes=from-to".
  void SetRange(std::int64_t from, std::int64_t to = -1);
  // Streaming: a success response's body goes to onBatch in fragments instead of response data,
  // and the completion handler follows the finished batch. A failing status (see
  // HttpResponse::IsSuccess) or a HEAD request gets no batches: its body, if any, is collected into
  // the response. A transfer that fails mid-body hands over what arrived (never marked finished),
  // then completes without a response. Within one update a request sees progress, then its
  // batch, then its completion.
  void SetStreaming(bool on, BatchHandler onBatch = {});
  bool streaming() const { return m_streaming; }
  // Downloads of any length: the transfer fails once fewer than `bytesPerSecond` arrived per
  // second (libcurl's average of the last few seconds) for `window`, the wait for the answer
  // included. It takes the place of the client's request time-out unless SetRequestTimeout set
  // one for this request. Whole seconds; a zero window restores the request time-out.
  void SetLowSpeedTimeout(std::chrono::seconds window, std::int64_t bytesPerSecond = 1) {
    m_lowSpeedWindow = window;
    m_lowSpeedBytesPerSecond = std::max<std::int64_t>(bytesPerSecond, 1);
  }
  std::chrono::seconds lowSpeedTimeout() const { return m_lowSpeedWindow; }
  std::int64_t lowSpeedBytesPerSecond() const { return m_lowSpeedBytesPerSecond; }
  // This request's own limits instead of the client's (zero for the connect time-out: the
  // client's; zero for the request time-out: none). Unset: the client's.
  void SetConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
  void SetRequestTimeout(std::chrono::milliseconds timeout) { m_requestTimeout = timeout; }
  const std::optional<std::chrono::milliseconds>& connectTimeout() const { return m_connectTimeout; }
  const std::optional<std::chrono::milliseconds>& requestTimeout() const { return m_requestTimeout; }
  void SetProgressHandler(ProgressHandler onProgress) { m_onProgress = std::move(onProgress); }
  void SetCompletionHandler(CompletionHandler onFinished) { m_onFinished = std::move(onFinished); }
  const CompletionHandler& completionHandler() const { return m_onFinished; }
  // The process-wide proxy when the request was made; empty: direct.
  const std::string& proxy() const { return m_proxy; }

  // ---- Life
  // Queues the request on HttpClient::Instance(); the next Update starts it. Sending twice, or
  // after Abort, does nothing. Safe from any thread; everything else here is main-thread only.
  void Send();
  // Stops the transfer at once (state Aborted, no more batches or progress); the completion
  // handler then runs in the next Update without a response. Does nothing once completed.
  void Abort();

  HttpRequestState state() const { return m_state; }
  // True once the completion handler has been called (or is about to be, inside it).
  bool completed() const { return m_completed; }
  // Present once the request Finished.
  HttpResponse* response() const { return m_response.get(); }
  // Transport failure: libcurl's text for the error code ("Timeout was reached") and the detail
  // it gave ("Operation timed out after 200 milliseconds with 0 bytes received"); both empty when
  // the request Finished or was aborted.
  bool hasError() const { return !m_errorMessage.empty(); }
  const std::string& errorMessage() const { return m_errorMessage; }
  const std::string& errorTrace() const { return m_errorTrace; }
  // The kind of the failure: from the state (aborted, timed out) and, for a transport error, from
  // libcurl's code; None once the request Finished.
  HttpErrorKind errorKind() const;
  // New connections this request opened (0: it reused a kept-alive one).
  long connectionsOpened() const { return m_connectionsOpened; }

 private:
  friend class HttpClient;
  struct Token {};

 public:
  HttpRequest(Token, std::string url, HttpMethod method, CompletionHandler onFinished);

 private:
  std::string m_url{};
  HttpMethod m_method{HttpMethod::Get};
  HttpHeaders m_headers{};
  std::optional<Bytes> m_rawData{};
  HttpForm m_form{};
  bool m_forceMultipart{false};
  bool m_keepAlive{true};
  bool m_cacheDisabled{false};
  bool m_streaming{false};
  std::optional<bool> m_acceptCompressed{};
  std::chrono::seconds m_lowSpeedWindow{0};
  std::int64_t m_lowSpeedBytesPerSecond{1};
  std::optional<std::chrono::milliseconds> m_connectTimeout{};
  std::optional<std::chrono::milliseconds> m_requestTimeout{};
  std::string m_proxy{};
  CompletionHandler m_onFinished{};
  BatchHandler m_onBatch{};
  ProgressHandler m_onProgress{};

  HttpRequestState m_state{HttpRequestState::Initial};
  bool m_completed{false};
  std::unique_ptr<HttpResponse> m_response{};
  std::string m_errorMessage{};
  std::string m_errorTrace{};
  HttpErrorKind m_transportErrorKind{HttpErrorKind::Network};
  long m_connectionsOpened{0};
  HttpTransfer* m_transfer{nullptr};  // owned by the client while on the wire
};

}  // namespace quorvel
