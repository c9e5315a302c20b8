// Small value types of the HTTP client: the request method, the request state and the
// case-insensitive header list shared by requests and responses.
//
//   HttpHeaders headers;
//   headers.Add("Set-Cookie", "a=1"); headers.Add("set-cookie", "b=2");
//   headers.Find("SET-COOKIE");  // "a=1"; headers.FindAll(...) gives both
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/crypto/crypto.h"

namespace quorvel {

// The request method; the numbers are what script code passes.
enum class HttpMethod : std::uint8_t {
  Get = 0,      // GET
  Head = 1,     // HEAD: headers only, no body is read
  Post = 2,     // POST
  Put = 3,      // PUT
  Delete = 4,   // DELETE
  Patch = 5,    // PATCH
  Merge = 6,    // MERGE (OData updates)
  Options = 7,  // OPTIONS
};
// "GET", "HEAD", ... as sent on the request line.
const char* HttpMethodName(HttpMethod method);

// Where a request is; the completion handler sees one of the last five.
// Which HTTP the client speaks.
enum class HttpVersion : int {
  Http1_1 = 0,              // HTTP/1.1 only; parallel requests to one host open parallel connections
  Http2 = 1,                // HTTP/2 over TLS where the server offers it (ALPN), else HTTP/1.1; plain http is HTTP/1.1
  Http2PriorKnowledge = 2,  // HTTP/2 without asking, plain http too (h2c): only for servers known to speak it
};
// "1.1", "2", "2-prior-knowledge"; and back (nullopt for any other text).
const char* HttpVersionName(HttpVersion version);
std::optional<HttpVersion> HttpVersionNamed(std::string_view name);

enum class HttpRequestState : int {
  Initial = 0,             // made, not sent yet
  Queued = 1,              // sent, waiting for the client's next update to start it
  Processing = 2,          // on the wire
  Finished = 3,            // a response arrived, whatever its status code
  Error = 4,               // the transport failed (refused, reset, cut-off body, TLS, ...)
  Aborted = 5,             // Abort() was called before the request finished
  ConnectionTimedOut = 6,  // the connect time-out passed before the connection was ready
  TimedOut = 7,            // the request time-out passed after the connection was ready
};
// "Initial", "Queued", ... exactly as the enumerators are spelled.
const char* HttpRequestStateName(HttpRequestState state);

// Why a request brought no usable reply, as whoever made it can act on it.
enum class HttpErrorKind : int {
  None = 0,        // a response arrived (its status may still be a failure: HttpStatus, below)
  Refused = 1,     // no connection: refused, host unreachable, name not resolved
  Timeout = 2,     // the connect or the request time-out passed
  Tls = 3,         // the TLS handshake or the certificate check failed
  HttpStatus = 4,  // a response with a status the caller does not take (the client never sets it)
  TooLarge = 5,    // the response's body passed the size limit
  Cancelled = 6,   // Abort() before the request finished
  Network = 7,     // any other transport failure: reset, cut-off body, unexpected encoding
};

// Header fields in arrival order; names compare without regard to ASCII case, and a name may
// occur more than once.
class HttpHeaders {
 public:
  using Entry = std::pair<std::string, std::string>;

  void Add(std::string name, std::string value);
  // Replaces every field of that name by one (added at the end when there was none).
  void Set(std::string_view name, std::string value);
  // Returns how many fields were removed.
  std::size_t Remove(std::string_view name);
  // First value of that name, or null.
  [[nodiscard]] const std::string* Find(std::string_view name) const;
  [[nodiscard]] std::vector<std::string> FindAll(std::string_view name) const;
  [[nodiscard]] bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // First value of that name, or an empty text.
  [[nodiscard]] std::string Get(std::string_view name) const;

  const std::vector<Entry>& entries() const { return m_entries; }
  bool empty() const { return m_entries.empty(); }
  std::size_t size() const { return m_entries.size(); }
  void Clear() { m_entries.clear(); }

 private:
  std::vector<Entry> m_entries{};
};

// ASCII case-insensitive equality, as header names and URL schemes compare.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// A URL as log lines may show it: without user name, password, query and fragment, which may carry
// accounts, tokens or signatures.
std::string UrlForLog(std::string_view url);
// A body as a log line shows it: its length only. Error bodies echo what the server knows of the
// student (accounts, phone numbers), and log files travel in bug reports.
std::string BodyForLog(std::string_view body);

}  // namespace quorvel
