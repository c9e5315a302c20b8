// HttpResponse: what came back for a request: status line, headers and (unless the request
// streams) the body. The client makes it when the status line arrives and hands it to the
// completion handler only when the request Finished.
//
//   if (resp && resp->IsSuccess()) Use(resp->DataAsText());
//   std::string type = resp->headers().Get("content-type");   // names compare without case
#pragma once

#include <cstdint>
#include <string>

#include "platform/http/http_types.h"

namespace quorvel {

class HttpResponse {
 public:
  int statusCode() const { return m_statusCode; }
  // Reason phrase of the status line ("Not Found"); empty when the server sent none.
  const std::string& message() const { return m_message; }
  // "HTTP/1.1" and the like.
  const std::string& httpVersion() const { return m_httpVersion; }
  const HttpHeaders& headers() const { return m_headers; }
  // Content-Length of this response, or -1 when the server did not send one. For a body the client
  // decoded (gzip, deflate): -1 until it completes, then the decoded length if one was announced.
  std::int64_t contentLength() const { return m_contentLength; }

  // The body; empty for a streamed request whose status was a success (the batches carried it).
  const Bytes& data() const { return m_data; }
  Bytes& data() { return m_data; }
  [[nodiscard]] Bytes TakeData() { return std::move(m_data); }
  [[nodiscard]] std::string DataAsText() const { return std::string(m_data.begin(), m_data.end()); }

  // 200-299 or 304 (a cached copy is still good).
  bool IsSuccess() const { return (m_statusCode >= 200 && m_statusCode < 300) || m_statusCode == 304; }

 private:
  friend class HttpClient;
  int m_statusCode{0};
  std::string m_message{};
  std::string m_httpVersion{};
  HttpHeaders m_headers{};
  std::int64_t m_contentLength{-1};
  Bytes m_data{};
};

}  // namespace quorvel
