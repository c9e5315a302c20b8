#include "net/cloud_upload/store_request.h"

#include <exception>

#include "logging/log_utils.h"
#include "platform/json/json.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

namespace {

struct Call {
  std::vector<std::string> hosts;
  std::string what;
  std::vector<std::string> secrets;
  StoreRequest::Build build;
  StoreRequest::Done done;
  std::size_t host{0};
  bool retried{false};
};

// The store's own word for a refusal: its "error" member, else only the body's length.
std::string StoreError(const HttpResponse& response) {
  const std::string body = response.DataAsText();
  if (const auto json = JsonValue::Parse(body)) {
    if (const JsonValue* error = json->Find("error"); error && error->isString()) return error->AsString()->substr(0, 200);
  }
  return BodyForLog(body);
}

void Finish(const std::shared_ptr<Call>& call, StoreReply reply) {
  if (!reply.ok) {
    reply.cause = StoreRequest::Redact(std::move(reply.cause), call->secrets);
    LogUtils::LogError(StringUtils::LinkText("cloud upload: ", reply.cause));
  }
  if (call->done) call->done(reply);
}

void Try(const std::shared_ptr<Call>& call);

void OnComplete(const std::shared_ptr<Call>& call, HttpRequest& request, HttpResponse* response) {
  const std::string& host = call->hosts[call->host];
  if (response && request.state() == HttpRequestState::Finished && response->statusCode() == 200) {
    StoreReply reply{.ok = true, .status = 200, .body = response->DataAsText()};
    if (call->done) call->done(reply);
    return;
  }
  const bool finished = response && request.state() == HttpRequestState::Finished;
  const int status = finished ? response->statusCode() : 0;
  const std::string failure =
      finished ? StringUtils::LinkText(call->what, " refused by ", host, " with status ", status, ": ", StoreError(*response))
               : StringUtils::LinkText(call->what, " to ", host, " failed: ", HttpRequestStateName(request.state()), " ",
                                       request.errorMessage());
  const bool worthAnother = request.state() != HttpRequestState::Aborted && (!finished || status >= 500);
  if (!worthAnother) return Finish(call, StoreReply{.status = status, .cause = failure});
  if (!call->retried) {
    call->retried = true;
  } else if (call->host + 1 < call->hosts.size()) {
    ++call->host;
    call->retried = false;
  } else {
    return Finish(call, StoreReply{.status = status, .cause = failure});
  }
  LogUtils::LogWarning(StringUtils::LinkText("cloud upload: ", StoreRequest::Redact(failure, call->secrets),
                                             "; trying ", call->hosts[call->host], call->retried ? " again" : ""));
  Try(call);
}

void Try(const std::shared_ptr<Call>& call) {
  std::shared_ptr<HttpRequest> request;
  try {
    request = call->build(StringUtils::LinkText("https://", call->hosts[call->host]));
  } catch (const std::exception& e) {
    return Finish(call, StoreReply{.cause = StringUtils::LinkText(call->what, " could not be made: ", e.what())});
  }
  request->SetCompletionHandler([call](HttpRequest& r, HttpResponse* response) {
    // Runs inside the HTTP client's completion: nothing may escape from here.
    try {
      OnComplete(call, r, response);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
  });
  request->Send();
}

}  // namespace

std::string StoreRequest::Redact(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
      text.replace(at, secret.size(), "***");
  }
  return text;
}

void StoreRequest::Send(std::vector<std::string> hosts, std::string what, std::vector<std::string> secrets, Build build,
                        Done done) {
  auto call = std::make_shared<Call>(Call{std::move(hosts), std::move(what), std::move(secrets), std::move(build),
                                          std::move(done)});
  if (call->hosts.empty()) {
    return Finish(call, StoreReply{.cause = StringUtils::LinkText(call->what, ": no host to send it to")});
  }
  Try(call);
}

}  // namespace quorvel::QiNiuTools
