/*
 * Sends requests built by NetWorkManager to a local ApiServer and checks what reaches the
 * handlers, the log and the server. A test creates a message, sends it, then pumps its environment
 * until a handler has noted the outcome; only then are the results read. The server is shared by
 * the suite and reset before each test, while the log is read through each test's own TestEnv.
 * HttpClient is one instance for the whole process, so a time-out changed for one request has to
 * be put back before the next.
 */
#include "net/network_manager.h"

#include <gtest/gtest.h>

#include "logging/log_utils.h"
#include "servers/api_server.h"
#include "servers/silent_listener.h"
#include "support/test_env.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::TestEnv;

// One server for the suite: stopping one waits for the client's idle connections.
class NetWorkManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_api = new ApiServer(); }
  static void TearDownTestSuite() {
    HttpClient::Instance().CloseIdleConnections();  // servers stop at once without idle connections
    delete s_api;
  }
  // Drops what the previous test set up and recorded, so the tests that count requests start from
  // none.
  void SetUp() override { s_api->Reset(); }

  // A text stays unset unless its handler ran, and both handlers raise the same counter, so a
  // request that reports twice shows as 2.
  struct Outcome {
    std::optional<std::string> reply;
    std::optional<std::string> failure;
    int calls{0};
  };
  // Sends a request made by CreateMessage and waits for its outcome.
  Outcome Exchange(TestEnv& env, const std::string& url, HttpMethod method = HttpMethod::Get,
                   const std::function<void(HttpRequest&)>& prepare = {}) {
    Outcome out;
    auto request = NetWorkManager::CreateMessage(
        method, url, [&](const std::string& r) { out.reply = r, ++out.calls; },
        [&](const std::string& f) { out.failure = f, ++out.calls; });
    // An empty function tests false, so a caller that passes no preparation sends the request just
    // as it was created.
    if (prepare) prepare(*request);
    request->Send();
    // The handlers write into a local by reference, so the pumping has to finish before the
    // function returns. If no handler runs in time, the expectation fails and the outcome comes
    // back with zero calls.
    EXPECT_TRUE(env.PumpUntil([&] { return out.calls > 0; }));
    return out;
  }
  static inline ApiServer* s_api = nullptr;
};

TEST_F(NetWorkManagerTest, Status200HandsTheBodyToTheSuccessHandler) {
  TestEnv env;
  s_api->SetReply("/ok", {.status = 200, .body = "你好"});
  Outcome out = Exchange(env, s_api->Url("/ok"));
  EXPECT_EQ(out.reply, "你好");
  EXPECT_FALSE(out.failure);
  const auto requests = s_api->Requests();
  ASSERT_EQ(requests.size(), 1u);
  // Keep-alive off and caching disabled on every message.
  EXPECT_EQ(requests[0].Header("Connection"), "close");
  EXPECT_EQ(requests[0].Header("Cache-Control"), "no-cache");
}

TEST_F(NetWorkManagerTest, EveryOtherStatusIsOneFailureWithoutASecondLine) {
  // HTTP counts 201 and 204 as successes, but here they must reach the failure handler like 404
  // and 500.
  for (int status : {201, 204, 304, 404, 500}) {
    TestEnv env;
    // HTTP allows no body with 204 or 304, so those replies are sent without one.
    s_api->SetReply("/s", {.status = status, .body = status == 204 || status == 304 ? "" : "oops"});
    Outcome out = Exchange(env, s_api->Url("/s"));
    ASSERT_TRUE(out.failure) << status;
    EXPECT_EQ(out.calls, 1);
    // For 404 the message starts "Req Error, StatusCode : 404 req.State: FinishedNo Exception req
    // is", then the URL and "  error  =  ". Only this start is compared, since the text after it
    // is left open.
    const std::string expected = "Req Error, StatusCode : " + std::to_string(status) +
                                 " req.State: FinishedNo Exception req is " + s_api->Url("/s") + "  error  =  ";
    EXPECT_EQ(out.failure->substr(0, expected.size()), expected) << *out.failure;
    EXPECT_EQ(env.logs.Count(LogType::Error), 1) << "the message, and no second line";
    EXPECT_EQ(env.logs.Count(LogType::Warning), 0);
  }
}

// The message still says "res is nil ... No error" for hot-fix code; the log says the failure
// once, by its state, so it neither repeats nor contradicts itself.
TEST_F(NetWorkManagerTest, TransportFailuresLogOneLineByState) {
  TestEnv env;
  LogUtils::showLogFlag = true;  // the abort line is a warning
  SilentListener silent;
  s_api->SetFault("/stall", {.fault = ServerFault::Stall, .duration = 5s});
  // Each row brings its own way to fail. The silent listener never answers the TLS handshake, so
  // the connect limit of 300 ms ends the first; the second connects but its reply stalls for 5 s,
  // past the request limit of 300 ms; the third is refused, with nothing listening on the port.
  struct Case {
    std::string url;
    std::function<void()> setup;
    const char* stateLine;
    LogType level;
  } cases[] = {
      {"https://127.0.0.1:" + std::to_string(silent.port()) + "/tls", [] { HttpClient::Instance().SetConnectTimeout(300ms); },
       "Connection Timed Out! req is ", LogType::Error},
      {s_api->Url("/stall"), [] { HttpClient::Instance().SetRequestTimeout(300ms); },
       "Processing the request Timed Out! req is ", LogType::Error},
      {"http://127.0.0.1:1/refused", [] {}, "Request Finished with Error! Couldn't connect to server", LogType::Error},
  };
  for (const auto& c : cases) {
    // The counts below are per row, so the lines of the row before must go first.
    env.logs.Clear();
    c.setup();
    Outcome out = Exchange(env, c.url);
    ASSERT_TRUE(out.failure) << c.url;
    EXPECT_NE(out.failure->find("StatusCode : res is nil req.State: "), std::string::npos) << *out.failure;
    EXPECT_TRUE(out.failure->ends_with("  error  =  No error")) << *out.failure;
    EXPECT_EQ(env.logs.Count(c.level, c.stateLine), 1) << c.url;
    // Together with the check above, this shows that the line for the state is the only error or
    // warning logged.
    EXPECT_EQ(env.logs.Count(LogType::Error) + env.logs.Count(LogType::Warning), 1) << c.url;
    // Without this the 300 ms limits would carry over to the next row and to later tests.
    HttpClient::Instance().SetConnectTimeout(HttpClient::kDefaultConnectTimeout);
    HttpClient::Instance().SetRequestTimeout(HttpClient::kDefaultRequestTimeout);
  }
}

TEST_F(NetWorkManagerTest, AbortIsAFailureWithAWarning) {
  TestEnv env;
  LogUtils::showLogFlag = true;
  s_api->SetFault("/slow", {.fault = ServerFault::Stall, .duration = 5s});
  int calls = 0;
  std::string failure;
  auto request = NetWorkManager::CreateMessage(HttpMethod::Get, s_api->Url("/slow"), [&](const std::string&) { ++calls; },
                                               [&](const std::string& f) { failure = f, ++calls; });
  request->Send();
  // One step gets the request under way before it is aborted. The server holds its reply for 5 s,
  // so no answer can come first.
  env.engine.Step(1.0 / 60);
  request->Abort();
  // The abort's outcome is collected by pumping, like any other, and the shared counter shows that
  // just one of the two handlers ran.
  ASSERT_TRUE(env.PumpUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_NE(failure.find("req.State: Aborted"), std::string::npos);
  EXPECT_EQ(env.logs.Count(LogType::Warning, "Request Aborted! req is " + s_api->Url("/slow")), 1);
}

TEST_F(NetWorkManagerTest, BareFailureHandlerStillLogsTheMessage) {
  TestEnv env;
  bool failed = false;
  // The success handler is left empty and the failure handler takes no text, so the log is the one
  // place where the message can be seen. No reply is set for this path, so the server answers 404.
  auto request = NetWorkManager::CreateMessage(HttpMethod::Get, s_api->Url("/missing"), NetWorkManager::SuccessHandler(),
                                               NetWorkManager::BareFailureHandler([&] { failed = true; }));
  request->Send();
  ASSERT_TRUE(env.PumpUntil([&] { return failed; }));
  EXPECT_EQ(env.logs.Count(LogType::Error, "Req Error, StatusCode : 404"), 1);
}

TEST_F(NetWorkManagerTest, SendMessageBodies) {
  TestEnv env;
  s_api->SetReply("/m", {.body = "ok"});
  NetWorkManager service;
  int done = 0;
  auto ok = [&](const std::string&) { ++done; };
  // A failed request marks the test as failed with its message at once, instead of showing up only
  // as a count that never reaches five.
  NetWorkManager::FailureHandler fail = [&](const std::string& f) { ADD_FAILURE() << f; };

  NetWorkManager::TextFields fields{{"a", "1"}, {"b", "x y"}};
  NetWorkManager::BinaryFields files{{"photo", {Bytes{1, 2, 3}, "p.jpg"}}};
  service.SendMessage(HttpMethod::Post, s_api->Url("/m"), &fields, ok, fail);
  service.SendMessage(HttpMethod::Post, s_api->Url("/m"), &fields, &files, ok, fail);
  // The text is wrapped in an optional to pick the overload that sends JSON; the two null pointers
  // further down pick the one for fields and files, with neither given.
  service.SendMessage(HttpMethod::Post, s_api->Url("/m"), std::optional<std::string>(""), ok, fail);
  service.SendMessage(HttpMethod::Post, s_api->Url("/m"), std::optional<std::string>(R"({"k":1})"), ok, fail);
  service.SendMessage(HttpMethod::Post, s_api->Url("/m"), nullptr, nullptr, ok, fail);
  ASSERT_TRUE(env.PumpUntil([&] { return done == 5; }));

  auto requests = s_api->Requests();
  ASSERT_EQ(requests.size(), 5u);
  std::sort(requests.begin(), requests.end(), [](auto& x, auto& y) { return x.remotePort < y.remotePort; });
  // The five requests are sent without waiting for one another, so none is looked up by its place:
  // each is found by its contents and must match exactly once.
  auto byBody = [&](auto pred) { return std::count_if(requests.begin(), requests.end(), pred); };
  EXPECT_EQ(byBody([](const RecordedRequest& r) { return r.Param("b") == "x y" && r.parts.empty(); }), 1);  // url-encoded
  // Two text fields and one file make three parts, with the file last, at index 2.
  EXPECT_EQ(byBody([](const RecordedRequest& r) { return r.parts.size() == 3 && r.parts[2].fileName == "p.jpg"; }), 1);
  EXPECT_EQ(byBody([](const RecordedRequest& r) { return r.body == R"({"k":1})" && r.Header("Content-Type") == "application/json"; }), 1);
  // An empty JSON text: the header, no body.
  EXPECT_EQ(byBody([](const RecordedRequest& r) { return r.body.empty() && r.Header("Content-Type") == "application/json"; }), 1);
  // With neither fields nor files the request carries no body and no content type, which tells it
  // apart from the empty JSON text above.
  EXPECT_EQ(byBody([](const RecordedRequest& r) { return r.body.empty() && r.parts.empty() && r.params.empty() && r.Header("Content-Type").empty(); }), 1);
}

TEST_F(NetWorkManagerTest, ProxySettingsAndBadUrls) {
  TestEnv env;
  NetWorkManager service;
  service.SetProxy("http://127.0.0.1:3128");
  // The address is read back as a parsed URL, which is where the trailing slash comes from.
  EXPECT_EQ(HttpClient::Instance().proxy(), "http://127.0.0.1:3128/");
  service.SetProxy("");
  EXPECT_EQ(HttpClient::Instance().proxy(), "");
  EXPECT_THROW(service.SetProxy("not a url"), std::invalid_argument);
  // A relative URL is refused when the message is created, so the caller gets an exception and
  // neither handler is involved.
  EXPECT_THROW((void)NetWorkManager::CreateMessage(HttpMethod::Get, "/relative", {}, NetWorkManager::FailureHandler()),
               std::invalid_argument);
  // A null domain is reported in the log and not thrown, unlike the bad URLs above.
  service.Init(nullptr, "Quorvel");
  EXPECT_TRUE(env.logs.Contains("Init MessageFactory Error! appDomain is null!", LogType::Error));
}

}  // namespace
}  // namespace quorvel
