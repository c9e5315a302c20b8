#include "net/network_manager.h"

#include <cstdlib>

#include "logging/log_utils.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {

std::string TransportError(const HttpRequest& request) {
  if (!request.hasError()) return "No Exception";
  return StringUtils::LinkText(request.errorMessage(), "\n", request.errorTrace());
}

void Complete(HttpRequest& request, HttpResponse* response, const NetWorkManager::SuccessHandler& onSuccess,
              const NetWorkManager::FailureHandler& onFailure) {
  if (response && request.state() == HttpRequestState::Finished && response->statusCode() == 200) {
    if (onSuccess) onSuccess(response->DataAsText());
    return;
  }
  // The handler gets the whole message; the log says each failure once, without the query
  // (accounts, tokens) or the body's content. A transport failure is the state's own line: the
  // message's "res is nil ... No error" beside it would repeat the cause and contradict it.
  const std::string url = UrlForLog(request.url());
  const HttpRequestState state = request.state();
  const bool stateSaysIt = state == HttpRequestState::Error || state == HttpRequestState::Aborted ||
                           state == HttpRequestState::ConnectionTimedOut || state == HttpRequestState::TimedOut;
  if (!stateSaysIt) {
    const std::string status = response ? std::to_string(response->statusCode()) : std::string("res is nil");
    LogUtils::LogError(StringUtils::LinkText("Req Error, StatusCode : ", status, " req.State: ", HttpRequestStateName(state),
                                             TransportError(request), " req is ", url, "  error  =  ",
                                             response ? BodyForLog(response->DataAsText()) : "No error"));
  }
  if (onFailure) onFailure(NetWorkManager::FailureMessage(request, response));
  switch (state) {
    case HttpRequestState::Error:
      LogUtils::LogError(StringUtils::LinkText("Request Finished with Error! ", TransportError(request), " req is ", url));
      break;
    case HttpRequestState::Aborted:
      LogUtils::LogWarning(StringUtils::LinkText("Request Aborted! req is ", url));
      break;
    case HttpRequestState::ConnectionTimedOut:
      LogUtils::LogError(StringUtils::LinkText("Connection Timed Out! req is ", url));
      break;
    case HttpRequestState::TimedOut:
      LogUtils::LogError(StringUtils::LinkText("Processing the request Timed Out! req is ", url));
      break;
    default:
      break;
  }
}

}  // namespace

// Unlike the log line, this text holds the full URL and body, so a handler that writes it to a log
// brings back the query values that Complete leaves out.
std::string NetWorkManager::FailureMessage(const HttpRequest& request, const HttpResponse* response) {
  const std::string status = response ? std::to_string(response->statusCode()) : std::string("res is nil");
  const std::string body = response ? response->DataAsText() : std::string("No error");
  return StringUtils::LinkText("Req Error, StatusCode : ", status, " req.State: ", HttpRequestStateName(request.state()),
                               TransportError(request), " req is ", request.url(), "  error  =  ", body);
}

std::shared_ptr<HttpRequest> NetWorkManager::CreateMessage(HttpMethod method, std::string_view url,
                                                           SuccessHandler onSuccess, FailureHandler onFailure) {
  // The handlers live in the completion closure, which the request owns until it has run.
  auto request = HttpRequest::Create(
      url, method,
      [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](HttpRequest& r, HttpResponse* resp) {
        Complete(r, resp, onSuccess, onFailure);
      });
  request->SetKeepAlive(false);
  request->DisableCache(true);
  return request;
}

std::shared_ptr<HttpRequest> NetWorkManager::CreateMessage(HttpMethod method, std::string_view url,
                                                           SuccessHandler onSuccess, BareFailureHandler onFailure) {
  FailureHandler wrapped;
  // An empty handler must stay empty: wrapped in a lambda it would pass the check in Complete and
  // throw std::bad_function_call when called.
  if (onFailure) wrapped = [onFailure = std::move(onFailure)](const std::string&) { onFailure(); };
  // wrapped is a FailureHandler, so this picks the overload above and does not call itself.
  return CreateMessage(method, url, std::move(onSuccess), std::move(wrapped));
}

void NetWorkManager::SendMessage(HttpMethod method, std::string_view url, const TextFields* fields,
                                 SuccessHandler onSuccess, FailureHandler onFailure) {
  SendMessage(method, url, fields, nullptr, std::move(onSuccess), std::move(onFailure));
}

// Null pointers mean no fields of that kind. Fields are added in the order of their names, text
// before binary.
void NetWorkManager::SendMessage(HttpMethod method, std::string_view url, const TextFields* fields,
                                 const BinaryFields* binaries, SuccessHandler onSuccess, FailureHandler onFailure) {
  auto request = CreateMessage(method, url, std::move(onSuccess), std::move(onFailure));
  if (fields)
    for (const auto& [name, value] : *fields) request->AddField(name, value);
  if (binaries)
    for (const auto& [name, content] : *binaries) request->AddBinaryData(name, content.first, content.second);
  request->Send();
}

void NetWorkManager::SendMessage(HttpMethod method, std::string_view url, const std::optional<std::string>& json,
                                 SuccessHandler onSuccess, FailureHandler onFailure) {
  auto request = CreateMessage(method, url, std::move(onSuccess), std::move(onFailure));
  request->SetHeader("Content-Type", "application/json");
  // Absent and empty JSON both set no body, while the Content-Type header set above stays.
  if (json && !json->empty()) request->SetRawData(std::string_view(*json));
  request->Send();
}

// The runtime is tested for null and not kept; the second argument is ignored.
void NetWorkManager::Init(ScriptRuntime* runtime, std::string_view) {
  if (!runtime) {
    LogUtils::LogError("Init MessageFactory Error! appDomain is null!");
    return;
  }
  Clear();
}

void NetWorkManager::SetProxy(std::string_view url) {
  if (url.empty()) {
    HttpClient::Instance().RemoveProxy();
  } else {
    HttpClient::Instance().SetProxy(url);
  }
}

// An empty answer from the source removes the proxy, just as a missing source does.
void NetWorkManager::SetSystemProxy() { SetProxy(mSystemProxySource ? mSystemProxySource() : std::string()); }

void NetWorkManager::Clear() { HttpClient::Instance().RemoveProxy(); }

void NetWorkManager::EndUnanswered(const std::vector<std::shared_ptr<HttpRequest>>& requests) {
  for (const std::shared_ptr<HttpRequest>& request : requests) {
    if (!request || request->completed()) continue;
    request->SetProgressHandler({});
    request->SetCompletionHandler({});
    request->Abort();
  }
}

}  // namespace quorvel
