/*
 * Checks and normalises the URL when a request is made, works out how its body is encoded, and
 * maps its state to an error kind. bodyKind, BuildBody and acceptsCompressed compute their answers
 * from the fields at the moment of the call, so they reflect the setters called up to then.
 * Sending and aborting are passed on to the shared HttpClient.
 */
#include "platform/http/http_request.h"

#include <curl/curl.h>

#include <stdexcept>

#include "platform/http/http_client.h"

namespace quorvel {
namespace {

// Parses with libcurl's URL parser (the one the transfer uses), so what we accept is what it sends.
std::string NormaliseAbsoluteUrl(std::string_view url) {
  CURLU* handle = curl_url();
  if (!handle) throw std::bad_alloc();
  std::string text(url);
  // The copy in text supplies the terminating null that a string_view lacks. With flags 0 libcurl
  // guesses no scheme, so "host/a" is refused.
  CURLUcode rc = curl_url_set(handle, CURLUPART_URL, text.c_str(), 0);
  std::string normalised;
  if (rc == CURLUE_OK) {
    char* scheme = nullptr;
    char* full = nullptr;
    if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        (EqualsIgnoreCase(scheme, "http") || EqualsIgnoreCase(scheme, "https")) &&
        curl_url_get(handle, CURLUPART_URL, &full, 0) == CURLUE_OK) {
      normalised = full;
    } else {
      rc = CURLUE_UNSUPPORTED_SCHEME;
    }
    // libcurl allocated these strings; either may still be null here, which curl_free accepts.
    curl_free(scheme);
    curl_free(full);
  }
  curl_url_cleanup(handle);
  if (rc != CURLUE_OK)
    throw std::invalid_argument("not an absolute http(s) URL: \"" + text + "\" (" + curl_url_strerror(rc) + ")");
  return normalised;
}

}  // namespace

std::string HttpClient::NormaliseUrl(std::string_view url) { return NormaliseAbsoluteUrl(url); }

// The URL is checked before the object exists, so a bad one throws and leaves no request behind.
// The proxy is copied now, so this request keeps it if the client's setting changes later.
std::shared_ptr<HttpRequest> HttpRequest::Create(std::string_view url, HttpMethod method,
                                                 CompletionHandler onFinished) {
  auto request = std::make_shared<HttpRequest>(Token{}, NormaliseAbsoluteUrl(url), method, std::move(onFinished));
  request->m_proxy = HttpClient::Instance().proxy();
  return request;
}

HttpRequest::HttpRequest(Token, std::string url, HttpMethod method, CompletionHandler onFinished)
    : m_url(std::move(url)), m_method(method), m_onFinished(std::move(onFinished)) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::SetForm(HttpForm form) {
  m_form = std::move(form);
  m_forceMultipart = true;
}

// The order of the tests decides. Raw data beats fields, and the flag from SetForm comes before
// the emptiness test, so an empty HttpForm still goes out as multipart. Without either, a single
// 300-character text value (limit 256) turns the whole body into multipart.
HttpBodyKind HttpRequest::bodyKind() const {
  if (m_rawData) return HttpBodyKind::Raw;
  if (m_forceMultipart) return HttpBodyKind::Multipart;
  if (m_form.empty()) return HttpBodyKind::None;
  return m_form.NeedsMultipart() ? HttpBodyKind::Multipart : HttpBodyKind::UrlEncoded;
}

HttpRequest::Body HttpRequest::BuildBody() const {
  Body body;
  switch (bodyKind()) {
    case HttpBodyKind::None:
      break;
    case HttpBodyKind::Raw:
      body.bytes = *m_rawData;
      body.contentType = m_headers.Get("Content-Type");
      break;
    case HttpBodyKind::UrlEncoded: {
      std::string text = m_form.EncodeUrlEncoded();
      body.bytes.assign(text.begin(), text.end());
      const std::string* given = m_headers.Find("Content-Type");
      body.contentType = given ? *given : "application/x-www-form-urlencoded";
      break;
    }
    // The caller's Content-Type is not consulted here, because the type must name the same
    // boundary that EncodeMultipart wrote between the parts.
    case HttpBodyKind::Multipart:
      body.bytes = m_form.EncodeMultipart();
      body.contentType = m_form.MultipartContentType();
      break;
  }
  return body;
}

bool HttpRequest::acceptsCompressed() const {
  return m_acceptCompressed.value_or(!m_streaming && !m_headers.Has("Range"));
}

// SetRange(0, 99) gives "bytes=0-99", which is 100 bytes since both ends count; SetRange(500)
// gives "bytes=500-". Set replaces an earlier Range instead of adding a second one.
void HttpRequest::SetRange(std::int64_t from, std::int64_t to) {
  std::string value = "bytes=" + std::to_string(from) + "-";
  if (to >= 0) value += std::to_string(to);
  m_headers.Set("Range", std::move(value));
}

void HttpRequest::SetStreaming(bool on, BatchHandler onBatch) {
  m_streaming = on;
  m_onBatch = std::move(onBatch);
}

// shared_from_this needs an owning shared_ptr, which Create provides.
void HttpRequest::Send() { HttpClient::Instance().Enqueue(shared_from_this()); }

void HttpRequest::Abort() { HttpClient::Instance().Abort(*this); }

// m_transportErrorKind starts as Network, so it is read only in the Error state; otherwise an
// unsent request would report a failure.
HttpErrorKind HttpRequest::errorKind() const {
  switch (m_state) {
    case HttpRequestState::Aborted: return HttpErrorKind::Cancelled;
    case HttpRequestState::ConnectionTimedOut:
    case HttpRequestState::TimedOut: return HttpErrorKind::Timeout;
    case HttpRequestState::Error: return m_transportErrorKind;
    default: return HttpErrorKind::None;
  }
}

}  // namespace quorvel
