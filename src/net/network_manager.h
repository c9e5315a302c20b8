// NetWorkManager: the one place HTTP requests to the app's servers are built. A finished request
// with status 200 hands its body to the success handler; anything else builds one diagnostic
// message, logs it, hands it to the failure handler, and logs a second line for transport failures.
//
//   auto req = NetWorkManager::CreateMessage(HttpMethod::Post, url,
//       [](const std::string& reply) { ... }, [](const std::string& failure) { ... });
//   req->SetRawData(body);
//   req->Send();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/http.h"

namespace quorvel {

class ScriptRuntime;

class NetWorkManager {
 public:
  using SuccessHandler = std::function<void(const std::string& reply)>;
  using FailureHandler = std::function<void(const std::string& message)>;
  using BareFailureHandler = std::function<void()>;
  using TextFields = std::map<std::string, std::string>;
  using BinaryFields = std::map<std::string, std::pair<Bytes, std::string>>;  // content, file name

  // A new, unsent request with keep-alive off and caching disabled. Throws std::invalid_argument
  // for a URL that is not absolute.
  [[nodiscard]] static std::shared_ptr<HttpRequest> CreateMessage(HttpMethod method, std::string_view url,
                                                                  SuccessHandler onSuccess, FailureHandler onFailure);
  [[nodiscard]] static std::shared_ptr<HttpRequest> CreateMessage(HttpMethod method, std::string_view url,
                                                                  SuccessHandler onSuccess, BareFailureHandler onFailure);

  void SendMessage(HttpMethod method, std::string_view url, const TextFields* fields, SuccessHandler onSuccess,
                   FailureHandler onFailure);
  void SendMessage(HttpMethod method, std::string_view url, const TextFields* fields, const BinaryFields* binaries,
                   SuccessHandler onSuccess, FailureHandler onFailure);
  void SendMessage(HttpMethod method, std::string_view url, const std::optional<std::string>& json,
                   SuccessHandler onSuccess, FailureHandler onFailure);

  // With no runtime: logs and does nothing; otherwise clears the proxy.
  void Init(ScriptRuntime* runtime, std::string_view methodName);
  // Empty removes the proxy; otherwise an absolute URL (std::invalid_argument if not).
  void SetProxy(std::string_view url);
  // The proxy the device reports, read through the source the composition root installs (the
  // device facade); without a source the proxy is removed.
  void SetSystemProxy();
  static void SetSystemProxySource(std::function<std::string()> source) { mSystemProxySource = std::move(source); }
  void Clear();
  // Ends each request not yet completed without calling its handlers: a teardown of the code that
  // made them (their handlers are that code's).
  static void EndUnanswered(const std::vector<std::shared_ptr<HttpRequest>>& requests);

  // The failure message of a completed request (status, state, transport error, URL, body).
  static std::string FailureMessage(const HttpRequest& request, const HttpResponse* response);

 private:
  static inline std::function<std::string()> mSystemProxySource;
};

}  // namespace quorvel
