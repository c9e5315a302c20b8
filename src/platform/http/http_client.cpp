#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quorvel {

// Spare 64 KiB fragment buffers, so a long stream does not allocate per fragment.
struct FragmentPool {
  // Buffers given back to the system would be faulted in again by the next round, so the spare
  // ones stay while a stream runs (see Trim). A stream holds at most kMaxReadyFragments + 1.
  static constexpr std::size_t kLimit = 64;
  std::vector<Bytes> spare{};

  Bytes Take() {
    if (!spare.empty()) {
      Bytes b = std::move(spare.back());
      spare.pop_back();
      return b;
    }
    Bytes b;
    b.reserve(HttpRequest::kFragmentSize);
    return b;
  }
  // Takes back what the handler left in place (moved-out fragments have no capacity any more).
  void Recycle(std::vector<Bytes>& fragments) {
    for (Bytes& b : fragments) {
      if (b.capacity() == HttpRequest::kFragmentSize && spare.size() < kLimit) {
        b.clear();
        spare.push_back(std::move(b));
      }
    }
    fragments.clear();
  }
  void Trim() { std::vector<Bytes>().swap(spare); }
};

// Transport state of one request on the wire. libcurl's callbacks only fill it; Update hands what
// it holds to the request's handlers.
struct HttpTransfer {
  std::shared_ptr<HttpRequest> request{};
  FragmentPool* pool{nullptr};
  CURL* easy{nullptr};
  curl_slist* headerList{nullptr};
  Bytes body{};  // an encoded form; a raw body is sent from the request's own bytes
  char errorBuffer[CURL_ERROR_SIZE]{};
  std::unique_ptr<HttpResponse> response{};
  bool connected{false};  // the connection (TCP, proxy tunnel, TLS) was ready: the request went out
  bool headersDone{false};
  bool paused{false};      // OnWrite paused the transfer: enough fragments wait for the handler
  bool streamBody{false};  // this response's body goes out in batches
  std::size_t bodyLimit{0};     // bytes a collected body may hold
  std::string callbackError{};  // why a callback stopped the transfer (empty: it did not)
  bool bodyRefused{false};      // the body passed the size limit
  bool decoded{false};     // libcurl decodes this response's body: its Content-Length is not the body's
  bool lengthAnnounced{false};  // a decoded body's response had a Content-Length
  std::string refusedEncoding{};  // the Content-Encoding of a plain-bytes request's reply
  std::int64_t received{0};
  std::int64_t reportedReceived{-1};
  std::vector<Bytes> ready{};  // full fragments not handed over yet
  Bytes current{};             // the fragment being filled
  bool done{false};            // libcurl finished with it (result holds how)
  bool aborted{false};         // Abort(): out of the multi handle, resources freed at the next dispatch
  bool removed{false};         // the easy handle is no longer in the multi handle
  bool finished{false};        // released; erased at the end of the dispatch
  CURLcode result{CURLE_OK};
};

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// "https://host:port" of an absolute URL.
std::string Origin(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, url.find('/', scheme + 3)));
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi{nullptr};
  std::string defaultCaPath{};

  mutable std::mutex queueMutex;  // Send may come from any thread
  std::vector<std::shared_ptr<HttpRequest>> queued{};

  std::vector<std::unique_ptr<HttpTransfer>> active{};
  std::vector<std::shared_ptr<HttpRequest>> aborted{};  // completion without a response is due
  FragmentPool fragments{};
  bool inUpdate{false};
  std::exception_ptr firstError{};
  std::function<void(const std::string&)> problemReporter{};
  std::set<std::string> multiplexedOrigins{};  // answered over HTTP/2

  void ReportProblem(const std::string& text) {
    if (problemReporter) Guard([&] { problemReporter(text); });
  }

  static constexpr std::int64_t kMaxReserve = 1 << 20;
  static constexpr long kStreamBufferSize = 256 * 1024;
  static constexpr std::size_t kMaxReadyFragments = 16;  // 1 MiB per streaming transfer and round
  static constexpr int kMaxRounds = 16;

  void Guard(const std::function<void()>& call) {
    try {
      call();
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }

  // Nothing may unwind through libcurl: a throwing callback stops its transfer with the reason.
  template <typename Call>
  static size_t Guarded(HttpTransfer* t, Call call) noexcept {
    try {
      return call();
    } catch (const std::bad_alloc&) {
      t->callbackError = "out of memory while receiving the response";
    } catch (const std::exception& e) {
      t->callbackError = e.what();
    } catch (...) {
      t->callbackError = "failure while receiving the response";
    }
    return 0;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    return Guarded(t, [&] { return ReadHeader(t, data, size * count); });
  }
  static size_t ReadHeader(HttpTransfer* t, char* data, size_t n) {
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
      // A new status line: an interim 1xx or a followed redirect ends the previous response.
      t->response = std::make_unique<HttpResponse>();
      t->headersDone = false;
      t->streamBody = false;
      t->received = 0;
      t->decoded = false;
      t->refusedEncoding.clear();
      t->current.clear();
      t->ready.clear();
      std::string_view rest = Trim(line);
      auto sp = rest.find(' ');
      t->response->m_httpVersion = std::string(rest.substr(0, sp));
      rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
      int code = 0;
      std::from_chars(rest.data(), rest.data() + rest.size(), code);
      t->response->m_statusCode = code;
      sp = rest.find(' ');
      t->response->m_message = sp == std::string_view::npos ? std::string() : std::string(Trim(rest.substr(sp + 1)));
      return n;
    }
    if (!t->response) return n;
    std::string_view trimmed = Trim(line);
    if (trimmed.empty()) {
      if (t->response->m_statusCode >= 200 || t->response->m_statusCode == 0) {
        t->headersDone = true;
        const HttpRequest& r = *t->request;
        // Returning short makes libcurl end the transfer; Finish reports the encoding.
        if (!t->refusedEncoding.empty() && t->response->IsSuccess()) return 0;
        // The announced length is the encoding's; the decoded one is known at the end.
        if (t->decoded) t->lengthAnnounced = std::exchange(t->response->m_contentLength, -1) >= 0;
        t->streamBody = r.streaming() && t->response->IsSuccess() && r.method() != HttpMethod::Head;
        const std::int64_t announced = t->response->m_contentLength;
        if (!t->streamBody && announced > 0 && r.method() != HttpMethod::Head) {
          if (static_cast<std::uint64_t>(announced) > t->bodyLimit) return Refuse(t, announced);
          // A length is only a claim: reserve a bounded part up front, the rest grows as it arrives.
          t->response->m_data.reserve(static_cast<size_t>(std::min<std::int64_t>(announced, kMaxReserve)));
        }
      }
      return n;
    }
    auto colon = trimmed.find(':');
    if (colon == std::string_view::npos) return n;
    std::string_view name = Trim(trimmed.substr(0, colon));
    std::string_view value = Trim(trimmed.substr(colon + 1));
    if (EqualsIgnoreCase(name, "Content-Length")) {
      std::int64_t length = -1;
      if (std::from_chars(value.data(), value.data() + value.size(), length).ec == std::errc()) {
        t->response->m_contentLength = length;
      }
    }
    if (EqualsIgnoreCase(name, "Content-Encoding") && !value.empty() && !EqualsIgnoreCase(value, "identity")) {
      if (t->request->acceptsCompressed()) {
        t->decoded = true;
      } else {
        t->refusedEncoding = std::string(value);
      }
    }
    t->response->m_headers.Add(std::string(name), std::string(value));
    return n;
  }

  static size_t Refuse(HttpTransfer* t, std::uint64_t size) {
    t->bodyRefused = true;
    t->callbackError = "response body of " + std::to_string(size) + " bytes exceeds the limit of " +
                       std::to_string(t->bodyLimit) + " bytes";
    return 0;
  }
  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    return Guarded(t, [&] { return ReadBody(t, data, size * count); });
  }
  static size_t ReadBody(HttpTransfer* t, char* data, size_t n);
  // Runs once the connection is ready (new or reused), before the request is sent.
  static int OnConnected(void* user, char*, char*, int, int) {
    static_cast<HttpTransfer*>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
  }
  void Start(std::shared_ptr<HttpRequest> request, const HttpClient& settings);
  void Fail(std::shared_ptr<HttpRequest> request, std::string message);
  void Perform();
  // True when it let a paused stream go on: more of it is likely waiting in the socket.
  bool Dispatch();
  void Finish(HttpTransfer& t);
  void Release(HttpTransfer& t);
  void Complete(const std::shared_ptr<HttpRequest>& request);
  // Send reads the state from any thread under the queue lock, so every change takes it too.
  void SetState(HttpRequest& r, HttpRequestState state) {
    std::lock_guard lock(queueMutex);
    r.m_state = state;
  }
};

HttpClient& HttpClient::Instance() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  m_impl->multi = curl_multi_init();
  if (!m_impl->multi) throw std::runtime_error("curl_multi_init failed");
  // The built-in CA folder, so an extra CA file adds to the system store instead of replacing it.
  if (CURL* probe = curl_easy_init()) {
    char* capath = nullptr;
    if (curl_easy_getinfo(probe, CURLINFO_CAPATH, &capath) == CURLE_OK && capath) m_impl->defaultCaPath = capath;
    curl_easy_cleanup(probe);
  }
  if (m_impl->defaultCaPath.empty()) m_impl->defaultCaPath = "/etc/ssl/certs";
}

HttpClient::~HttpClient() {
  for (auto& t : m_impl->active) {
    if (!t->removed && t->easy) curl_multi_remove_handle(m_impl->multi, t->easy);
    if (t->easy) curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headerList);
  }
  curl_multi_cleanup(m_impl->multi);
}

void HttpClient::SetProxy(std::string_view url) {
  if (url.empty()) {
    m_proxy.clear();
    return;
  }
  m_proxy = NormaliseUrl(url);
}

std::size_t HttpClient::pendingCount() const {
  std::lock_guard lock(m_impl->queueMutex);
  return m_impl->queued.size() + m_impl->active.size() + m_impl->aborted.size();
}

void HttpClient::Enqueue(std::shared_ptr<HttpRequest> request) {
  {
    std::lock_guard lock(m_impl->queueMutex);
    if (request->m_state != HttpRequestState::Initial) return;
    request->m_state = HttpRequestState::Queued;
    m_impl->queued.push_back(std::move(request));
    curl_multi_wakeup(m_impl->multi);  // under the lock: CloseIdleConnections may swap the handle
  }
}

void HttpClient::SetProblemReporter(std::function<void(const std::string&)> reporter) {
  m_impl->problemReporter = std::move(reporter);
}

bool HttpClient::Multiplexes(std::string_view url) const {
  try {
    return m_impl->multiplexedOrigins.count(Origin(NormaliseUrl(url))) > 0;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

bool HttpClient::CloseIdleConnections() {
  Impl& impl = *m_impl;
  if (impl.inUpdate || !impl.active.empty()) return false;
  std::lock_guard lock(impl.queueMutex);
  if (!impl.queued.empty() || !impl.aborted.empty()) return false;
  // libcurl offers no call to drop cached connections; a new multi handle starts with none.
  CURLM* fresh = curl_multi_init();
  if (!fresh) return false;
  curl_multi_cleanup(impl.multi);
  impl.multi = fresh;
  impl.multiplexedOrigins.clear();  // after a network change a host may answer otherwise
  return true;
}

void HttpClient::Abort(HttpRequest& request) {
  // One lock around the look-up and the state change: a Send on another thread either queued the
  // request before (and it is taken out here) or sees Aborted and does nothing.
  std::lock_guard lock(m_impl->queueMutex);
  if (request.m_completed || request.m_state == HttpRequestState::Aborted) return;
  std::shared_ptr<HttpRequest> keep;
  if (HttpTransfer* t = request.m_transfer) {
    // Only unhook here: a batch handler calling Abort may still be reading this transfer's fragments.
    if (t->easy && !t->removed) curl_multi_remove_handle(m_impl->multi, t->easy);
    t->removed = true;
    t->aborted = true;
    keep = std::move(t->request);
    request.m_transfer = nullptr;
  } else {
    auto& q = m_impl->queued;
    auto it = std::find_if(q.begin(), q.end(), [&](const auto& r) { return r.get() == &request; });
    if (it != q.end()) {
      keep = std::move(*it);
      q.erase(it);
    }
  }
  if (!keep) keep = request.shared_from_this();  // never sent: the client owns it until completion
  request.m_state = HttpRequestState::Aborted;
  m_impl->aborted.push_back(std::move(keep));
}

}  // namespace quorvel

// ---- libcurl side: these run inside curl_multi_perform and only buffer.

namespace quorvel {

size_t HttpClient::Impl::ReadBody(HttpTransfer* t, char* data, size_t n) {
  if (!t->response) t->response = std::make_unique<HttpResponse>();
  if (t->streamBody && t->ready.size() >= kMaxReadyFragments) {
    // Enough waits for the handler: stop reading until Update has handed it over. Smaller,
    // steadier batches let the network and the handler's writes overlap, and bound memory.
    t->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  t->received += static_cast<std::int64_t>(n);
  if (!t->streamBody) {
    if (t->response->m_data.size() + n > t->bodyLimit) return Refuse(t, t->response->m_data.size() + n);
    t->response->m_data.insert(t->response->m_data.end(), data, data + n);
    return n;
  }
  size_t left = n;
  while (left > 0) {
    if (t->current.capacity() < HttpRequest::kFragmentSize) t->current = t->pool->Take();
    size_t take = std::min(left, HttpRequest::kFragmentSize - t->current.size());
    t->current.insert(t->current.end(), data, data + take);
    data += take;
    left -= take;
    if (t->current.size() == HttpRequest::kFragmentSize) t->ready.push_back(std::move(t->current));
  }
  return n;
}

// ---- Main thread.

void HttpClient::Impl::Start(std::shared_ptr<HttpRequest> request, const HttpClient& settings) {
  // A fresh easy handle per transfer: libcurl 7.88 keeps a pointer into freed header storage on a
  // reused handle when a response opens with a folded header line (fixed upstream in 8.1).
  // Connections are still reused through the multi handle's cache.
  CURL* e = curl_easy_init();
  if (!e) {
    Fail(std::move(request), "curl_easy_init failed");
    return;
  }
  auto owned = std::make_unique<HttpTransfer>();
  HttpTransfer& t = *owned;
  HttpRequest& r = *request;
  t.request = std::move(request);
  t.pool = &fragments;
  t.easy = e;
  t.bodyLimit = settings.m_bodyLimit;

  curl_easy_setopt(e, CURLOPT_URL, r.m_url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, r.m_url.starts_with("https:") ? "https" : "http");
  switch (settings.m_httpVersion) {
    case HttpVersion::Http1_1:
      curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
      break;
    case HttpVersion::Http2:
      curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
      break;
    case HttpVersion::Http2PriorKnowledge:
      curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2_PRIOR_KNOWLEDGE));
      break;
  }
  // Requests sent together wait for the first connection to tell whether it multiplexes, rather
  // than each opening its own; over HTTP/1.1 the others then open theirs. Only where HTTP/2 can be
  // had: plain http without prior knowledge would wait for connections that never multiplex.
  const bool mayMultiplex = settings.m_httpVersion == HttpVersion::Http2PriorKnowledge ||
                            (settings.m_httpVersion == HttpVersion::Http2 && r.m_url.starts_with("https:"));
  if (mayMultiplex) curl_easy_setopt(e, CURLOPT_PIPEWAIT, 1L);
  const std::chrono::milliseconds connectTimeout =
      r.m_connectTimeout && r.m_connectTimeout->count() > 0 ? *r.m_connectTimeout : settings.m_connectTimeout;
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
  std::chrono::milliseconds requestTimeout = settings.m_requestTimeout;
  if (r.m_lowSpeedWindow.count() > 0) {
    // A slow but moving download lives on; one that stops, or crawls under the floor, dies after the window.
    requestTimeout = std::chrono::milliseconds(0);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(std::min<std::int64_t>(r.m_lowSpeedBytesPerSecond, LONG_MAX)));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.m_lowSpeedWindow.count()));
  } else {
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 0L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 0L);
  }
  if (r.m_requestTimeout) requestTimeout = *r.m_requestTimeout;
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(requestTimeout.count(), 0)));
  // An empty proxy also keeps libcurl from reading http_proxy and friends from the environment.
  curl_easy_setopt(e, CURLOPT_PROXY, r.m_proxy.c_str());
  if (!settings.m_extraCaFile.empty()) {
    curl_easy_setopt(e, CURLOPT_CAINFO, settings.m_extraCaFile.c_str());
    curl_easy_setopt(e, CURLOPT_CAPATH, defaultCaPath.c_str());
  }
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Impl::OnConnected);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
  if (r.m_streaming) curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kStreamBufferSize);
  if (!r.m_keepAlive) curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  // libcurl sends the Accept-Encoding line and decodes; null leaves both to us.
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, r.acceptsCompressed() ? "gzip, deflate" : nullptr);

  // Body and method.
  const HttpBodyKind kind = r.bodyKind();
  const Bytes* body = nullptr;
  std::string contentType;
  if (kind == HttpBodyKind::Raw) {
    body = &*r.m_rawData;
  } else if (kind == HttpBodyKind::UrlEncoded) {
    std::string text = r.m_form.EncodeUrlEncoded();
    t.body.assign(text.begin(), text.end());
    body = &t.body;
    contentType = "application/x-www-form-urlencoded";
  } else if (kind == HttpBodyKind::Multipart) {
    t.body = r.m_form.EncodeMultipart();
    body = &t.body;
    contentType = r.m_form.MultipartContentType();
  }
  // Methods whose payload means something always announce one, if empty ("Content-Length: 0").
  const bool payloadMethod = r.m_method == HttpMethod::Post || r.m_method == HttpMethod::Put ||
                             r.m_method == HttpMethod::Patch || r.m_method == HttpMethod::Merge;
  const bool sendsBody = body || payloadMethod;
  if (r.m_method == HttpMethod::Head) {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (sendsBody) {
    static const char kEmpty[] = "";
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                     body && !body->empty() ? reinterpret_cast<const char*>(body->data()) : kEmpty);
    if (r.m_method != HttpMethod::Post) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, HttpMethodName(r.m_method));
  } else if (r.m_method == HttpMethod::Get) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, HttpMethodName(r.m_method));
  }

  // Headers: the caller's, then what the options imply unless the caller already said it.
  curl_slist* list = nullptr;
  auto add = [&list](const std::string& line) {
    if (curl_slist* next = curl_slist_append(list, line.c_str())) list = next;
  };
  const HttpHeaders& h = r.m_headers;
  for (const auto& [name, value] : h.entries()) {
    if (kind == HttpBodyKind::Multipart && EqualsIgnoreCase(name, "Content-Type")) continue;  // needs our boundary
    add(value.empty() ? name + ";" : name + ": " + value);
  }
  if (kind == HttpBodyKind::Multipart || (kind == HttpBodyKind::UrlEncoded && !h.Has("Content-Type")))
    add("Content-Type: " + contentType);
  const bool typed = kind == HttpBodyKind::UrlEncoded || kind == HttpBodyKind::Multipart;
  if (sendsBody && !typed && !h.Has("Content-Type")) add("Content-Type:");  // no guessed type
  if (sendsBody && !h.Has("Expect")) add("Expect:");                        // no 100-continue round trip
  if (!r.m_keepAlive && !h.Has("Connection")) add("Connection: close");
  if (!r.acceptsCompressed() && !h.Has("Accept-Encoding")) add("Accept-Encoding: identity");
  if (r.m_cacheDisabled) {
    if (!h.Has("Cache-Control")) add("Cache-Control: no-cache");
    if (!h.Has("Pragma")) add("Pragma: no-cache");
  }
  t.headerList = list;
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);

  r.m_transfer = &t;
  SetState(r, HttpRequestState::Processing);
  if (CURLMcode mc = curl_multi_add_handle(multi, e); mc != CURLM_OK) {
    r.m_transfer = nullptr;
    std::shared_ptr<HttpRequest> keep = std::move(t.request);
    Release(t);
    Fail(std::move(keep), curl_multi_strerror(mc));
    return;
  }
  active.push_back(std::move(owned));
}

// A request that never reached the wire: completes as Error at the next dispatch.
void HttpClient::Impl::Fail(std::shared_ptr<HttpRequest> request, std::string message) {
  auto t = std::make_unique<HttpTransfer>();
  request->m_errorMessage = std::move(message);
  SetState(*request, HttpRequestState::Error);
  t->request = std::move(request);
  t->done = true;
  t->result = CURLE_FAILED_INIT;
  t->request->m_transfer = t.get();
  active.push_back(std::move(t));
}

void HttpClient::Impl::Perform() {
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    HttpTransfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (!t) continue;
    t->done = true;
    t->result = msg->data.result;
  }
}

// Frees the handle and the transport state; the request keeps its results.
void HttpClient::Impl::Release(HttpTransfer& t) {
  if (t.easy) {
    if (!t.removed) curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
  curl_slist_free_all(t.headerList);
  t.headerList = nullptr;
  fragments.Recycle(t.ready);
  t.current = Bytes();
  t.removed = true;
  t.finished = true;
}

namespace {
HttpErrorKind TransportErrorKind(CURLcode code, bool bodyRefused) {
  if (bodyRefused || code == CURLE_FILESIZE_EXCEEDED) return HttpErrorKind::TooLarge;
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpErrorKind::Refused;
    case CURLE_OPERATION_TIMEDOUT: return HttpErrorKind::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED: return HttpErrorKind::Tls;
    default: return HttpErrorKind::Network;
  }
}
}  // namespace

void HttpClient::Impl::Finish(HttpTransfer& t) {
  std::shared_ptr<HttpRequest> request = std::move(t.request);
  HttpRequest& r = *request;
  r.m_transfer = nullptr;
  if (t.easy) {
    long connects = 0;
    curl_easy_getinfo(t.easy, CURLINFO_NUM_CONNECTS, &connects);
    r.m_connectionsOpened = connects;
    if (t.result == CURLE_OK) {
      SetState(r, HttpRequestState::Finished);
      r.m_response = t.response ? std::move(t.response) : std::make_unique<HttpResponse>();
      if (r.m_response->m_httpVersion.starts_with("HTTP/2")) multiplexedOrigins.insert(Origin(r.m_url));
      if (t.decoded && t.lengthAnnounced) r.m_response->m_contentLength = t.received;
    } else {
      if (t.result == CURLE_OPERATION_TIMEDOUT) {
        SetState(r, t.connected ? HttpRequestState::TimedOut : HttpRequestState::ConnectionTimedOut);
      } else {
        SetState(r, HttpRequestState::Error);
      }
      r.m_errorMessage = curl_easy_strerror(t.result);
      r.m_errorTrace = t.callbackError.empty() ? std::string(t.errorBuffer) : t.callbackError;
      r.m_transportErrorKind = TransportErrorKind(t.result, t.bodyRefused);
      // While headers arrive, libcurl reports a line it cannot take as a bad argument and a header
      // past its size limit as out of memory: both read as faults of the app, not of the server.
      if (t.callbackError.empty() && !t.headersDone) {
        if (t.result == CURLE_BAD_FUNCTION_ARGUMENT || t.result == CURLE_WEIRD_SERVER_REPLY) {
          r.m_errorMessage = "Malformed response headers";
          if (r.m_errorTrace.empty()) r.m_errorTrace = "the server's response headers are malformed (a folded or broken line)";
        } else if (t.result == CURLE_OUT_OF_MEMORY && t.response) {
          r.m_errorMessage = "Response headers too large";
          if (r.m_errorTrace.empty()) r.m_errorTrace = "a response header line is too large for the transport";
        }
      }
      if (!t.refusedEncoding.empty()) {
        r.m_errorMessage = "Unexpected content encoding";
        r.m_errorTrace = "the server sent the body with Content-Encoding: " + t.refusedEncoding +
                         " although the plain bytes were asked for";
        ReportProblem("HTTP " + r.m_url + ": " + r.m_errorTrace);
      }
    }
  }
  Release(t);
  Complete(request);
}

void HttpClient::Impl::Complete(const std::shared_ptr<HttpRequest>& request) {
  HttpRequest& r = *request;
  if (r.m_completed) return;
  r.m_completed = true;
  if (r.m_onFinished)
    Guard([&] { r.m_onFinished(r, r.m_state == HttpRequestState::Finished ? r.m_response.get() : nullptr); });
}

bool HttpClient::Impl::Dispatch() {
  bool resumed = false;
  // Indexing, not iterators: handlers may abort requests (marking them) but never add to `active`.
  for (std::size_t i = 0; i < active.size(); ++i) {
    HttpTransfer& t = *active[i];
    if (t.aborted || t.finished || !t.request) continue;
    std::shared_ptr<HttpRequest> request = t.request;
    HttpRequest& r = *request;
    auto stillRunning = [&] { return r.m_transfer == &t; };

    if (r.m_onProgress && t.headersDone && t.received != t.reportedReceived) {
      t.reportedReceived = t.received;
      const std::int64_t total =
          t.response && t.response->m_contentLength > 0 && !t.decoded ? t.response->m_contentLength : 0;
      Guard([&] { r.m_onProgress(r, t.received, total); });
      if (!stillRunning()) continue;
    }
    if (t.streamBody) {
      if (!t.current.empty()) t.ready.push_back(std::move(t.current));
      const bool finished = t.done && t.result == CURLE_OK;
      if (!t.ready.empty() || finished) {
        if (r.m_onBatch) Guard([&] { r.m_onBatch(r, *t.response, t.ready, finished); });
        fragments.Recycle(t.ready);
        if (!stillRunning()) continue;
      }
      if (t.paused) {
        t.paused = false;
        resumed = true;
        curl_easy_pause(t.easy, CURLPAUSE_CONT);  // hands the held-back chunk to OnWrite at once
      }
    }
    if (t.done) Finish(t);
  }
  for (auto& t : active)
    if (t->aborted && !t->finished) Release(*t);
  std::erase_if(active, [](const auto& t) { return t->finished; });
  if (std::none_of(active.begin(), active.end(), [](const auto& t) { return t->request && t->request->m_streaming; }))
    fragments.Trim();

  std::vector<std::shared_ptr<HttpRequest>> abortedNow;
  {
    std::lock_guard lock(queueMutex);
    abortedNow.swap(aborted);
  }
  for (auto& request : abortedNow) Complete(request);
  return resumed;
}

void HttpClient::Update() {
  Impl& impl = *m_impl;
  if (impl.inUpdate) return;
  impl.inUpdate = true;
  auto startQueued = [&] {
    std::vector<std::shared_ptr<HttpRequest>> starting;
    {
      std::lock_guard lock(impl.queueMutex);
      starting.swap(impl.queued);
    }
    for (auto& request : starting) impl.Start(std::move(request), *this);
    return !starting.empty();
  };
  startQueued();
  // More rounds while there is more to do at once: requests that handlers sent go on the wire now
  // rather than a frame later, and a stream held back at kMaxReadyFragments reads on, so one
  // update still moves up to Impl::kMaxRounds batches of a fast download.
  for (int round = 0; round < Impl::kMaxRounds; ++round) {
    impl.Perform();
    const bool resumed = impl.Dispatch();
    const bool started = startQueued();
    if (!resumed && !started) break;
  }
  impl.inUpdate = false;
  if (impl.firstError) std::rethrow_exception(std::exchange(impl.firstError, nullptr));
}

void HttpClient::Wake() {
  std::lock_guard lock(m_impl->queueMutex);  // CloseIdleConnections may swap the handle
  curl_multi_wakeup(m_impl->multi);
}

void HttpClient::Wait(std::chrono::milliseconds timeout) {
  Impl& impl = *m_impl;
  {
    std::lock_guard lock(impl.queueMutex);
    if (!impl.queued.empty() || !impl.aborted.empty()) return;
  }
  for (const auto& t : impl.active)
    if (t->done || !t->ready.empty() || !t->current.empty()) return;
  curl_multi_poll(impl.multi, nullptr, 0, static_cast<int>(timeout.count()), nullptr);
}

}  // namespace quorvel
