// StoreRequest: one call to the object store, tried on a list of hosts in order. A 5xx status or a
// transport failure is tried once more on the same host, then on the next host; any other status
// ends it at once. The outcome arrives once, on the main thread, with the cause of a failure.
//
//   StoreRequest::Send(zone.UploadHosts(), "upload of photos/1.jpg", {token, secretKey},
//       [&](const std::string& base) { return HttpRequest::Create(base + "/", HttpMethod::Post); },
//       [](const StoreReply& reply) { ... reply.ok ? reply.body : reply.cause ... });
//
// Log lines and causes name the host, the status and the store's "error" text, with every
// occurrence of the given secrets (token, secret key) blanked out; the reply body itself is never
// logged, since a store may echo what it was sent.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/http.h"

namespace quorvel::QiNiuTools {

struct StoreReply {
  bool ok{false};
  int status{0};        // 0 when no reply came
  std::string body{};   // the reply to a status 200
  std::string cause{};  // why it failed, secrets blanked out
};

class StoreRequest {
 public:
  // Bodies of any size go up on slow links: a transfer fails only once nothing moved this long,
  // never for taking long as a whole.
  static constexpr std::chrono::seconds kStallTimeout{30};

  // Makes the request for one try against "https://" + host (the base passed in); may throw, which
  // ends the call with that failure. The completion handler is StoreRequest's.
  using Build = std::function<std::shared_ptr<HttpRequest>(const std::string& base)>;
  using Done = std::function<void(const StoreReply& reply)>;

  static void Send(std::vector<std::string> hosts, std::string what, std::vector<std::string> secrets, Build build,
                   Done done);

  // text with every occurrence of each non-empty secret replaced by "***".
  [[nodiscard]] static std::string Redact(std::string text, const std::vector<std::string>& secrets);
};

}  // namespace quorvel::QiNiuTools
