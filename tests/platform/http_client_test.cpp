/*
 * Exercises the HTTP client through its public interface against local servers and checks both
 * ends: what the server recorded and what the caller's handlers saw. A typical test creates a
 * request, sets it up, passes it to Exchange, which sends it and pumps the client until
 * completion, then looks at the returned Outcome and the server's records. The client is a
 * process-wide singleton and the API server and nginx are shared by the suite, so state can leak
 * from one test to the next. The fixture therefore resets the API server before each test, and
 * afterwards restores the client's time-outs, proxy and extra CA and waits for pending requests.
 * Handlers run while the client is updated, so nothing completes unless a test pumps.
 */
#include "platform/http/http.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "servers/api_server.h"
#include "servers/free_port.h"
#include "servers/nginx_server.h"
#include "servers/raw_server.h"
#include "servers/silent_listener.h"
#include "servers/test_certificate.h"
#include "support/http_pump.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Copies by iterator range, so zero bytes inside the data are kept.
std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The standard fixes the output sequence of mt19937, so the same length and seed give the same
// bytes each time. A test can call this again to get the expected body instead of keeping a copy.
// The cast keeps one byte of each number, so zeros and bytes above 0x7F turn up as well.
std::string RandomText(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// What a completion handler saw.
struct Outcome {
  bool completed{false};
  int calls{0};
  HttpRequestState state{HttpRequestState::Initial};
  bool hadResponse{false};
  // Stays 0 when the request completed without a response, so 0 is never mistaken for a real HTTP
  // status.
  int status{0};
  std::string body{};
};

// Sends the request and pumps the client until its completion handler ran.
Outcome Exchange(const std::shared_ptr<HttpRequest>& request) {
  Outcome out;
  request->SetCompletionHandler([&out](HttpRequest& r, HttpResponse* resp) {
    ++out.calls;
    out.completed = true;
    out.state = r.state();
    out.hadResponse = resp != nullptr;
    if (resp) {
      out.status = resp->statusCode();
      out.body = resp->DataAsText();
    }
  });
  request->Send();
  // The expectation isn't fatal: if the wait runs out, the caller still gets an Outcome, with its
  // defaults of state Initial, no response and status 0. The URL in the message tells which
  // request hung when a test sends several.
  EXPECT_TRUE(PumpHttpUntil([&] { return out.completed; })) << request->url();
  return out;
}

// One API server and one nginx for the whole suite, started once per test program.
class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test programs running side by side out of each other's folder.
    s_content = std::filesystem::temp_directory_path() / ("quorvel-http-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(s_content);
    // The size is 3,145,851 bytes, an odd number, so cutting it into fragments of an even size
    // leaves a shorter last one.
    s_bigFile = RandomText(3 * 1024 * 1024 + 123, 7);  // more than one update's share of a stream
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a server starts.
    std::ofstream(s_content / "big.bin", std::ios::binary) << s_bigFile;
    s_api = new ApiServer();
    s_nginx = new NginxServer(s_content);
  }
  // The client lets go of its connections first, then the servers stop, and the folder goes last
  // because nginx serves files from it.
  static void TearDownTestSuite() {
    HttpClient::Instance().CloseIdleConnections();  // or stopping the API server waits for them
    delete s_nginx;
    delete s_api;
    std::filesystem::remove_all(s_content);
  }
  void SetUp() override { s_api->Reset(); }
  // Settings on the singleton client outlive the test that made them, so the ones listed here are
  // put back after each test. The HTTP version and the problem reporter are not among them: the
  // tests that change those restore them in their own bodies, and a test that touches a further
  // setting has to do the same.
  void TearDown() override {
    HttpClient& client = HttpClient::Instance();
    client.SetConnectTimeout(HttpClient::kDefaultConnectTimeout);
    client.SetRequestTimeout(HttpClient::kDefaultRequestTimeout);
    client.RemoveProxy();
    client.SetExtraCaFile({});
    // A request still pending here counts against the test that left it, instead of turning up in
    // the next test's records or making CloseIdleConnections refuse there.
    EXPECT_TRUE(PumpHttpUntil([] { return HttpClient::Instance().pendingCount() == 0; }, 500));
  }

  // These are static because googletest builds a new fixture object for each test, while the
  // servers and the big file have to last for the whole suite.
  static inline std::filesystem::path s_content;
  static inline std::string s_bigFile;
  static inline ApiServer* s_api = nullptr;
  static inline NginxServer* s_nginx = nullptr;
};

// The body rule decides what servers see: each case is decoded by the server's own parser.
TEST_F(HttpClientTest, BodyEncodingFollowsTheFields) {
  const std::string v256(256, 'a');
  const std::string v257 = std::string(256, 'a') + "\xE4\xB8\xAD";  // 257 characters, 259 bytes
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end. The line break followed by two dashes resembles the start of a multipart delimiter, so
  // the content also tests that a part isn't cut short.
  const std::string binary("\0\r\n--x\xff", 7);
  struct Case {
    const char* name;
    // Each case runs in three steps: fill sets up the request, kind is compared with the client's
    // choice before sending, and check looks at what the server parsed.
    std::function<void(HttpRequest&)> fill;
    HttpBodyKind kind;
    std::function<void(const RecordedRequest&)> check;
  };
  const Case cases[] = {
      {"nothing", [](HttpRequest&) {}, HttpBodyKind::None,
       [](const RecordedRequest& r) {
         EXPECT_EQ(r.body, "");
         // A POST without a body still states a length of 0, and no type is named for content that
         // isn't there.
         EXPECT_EQ(r.Header("Content-Length"), "0");
         EXPECT_FALSE(r.HasHeader("Content-Type"));
       }},
      {"short text fields",
       [](HttpRequest& q) {
         q.AddField("name", "a b&c=d");
         q.AddField("city", "\xE5\x8C\x97\xE4\xBA\xAC");
       },
       HttpBodyKind::UrlEncoded,
       [](const RecordedRequest& r) {
         EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
         // The space becomes a plus sign, and the ampersand and equals sign inside the value
         // become %26 and %3D. Left as they are, they would make the server read a second field
         // named c. Bytes outside ASCII are escaped one by one, so E5 8C 97 becomes %E5%8C%97.
         EXPECT_EQ(r.body, "name=a+b%26c%3Dd&city=%E5%8C%97%E4%BA%AC");
         EXPECT_EQ(r.Param("name"), "a b&c=d");
         EXPECT_EQ(r.Param("city"), "\xE5\x8C\x97\xE4\xBA\xAC");
       }},
      {"a 256-character value is still short", [&](HttpRequest& q) { q.AddField("v", v256); }, HttpBodyKind::UrlEncoded,
       [&](const RecordedRequest& r) { EXPECT_EQ(r.Param("v"), v256); }},
      {"a 257-character value goes multipart",
       [&](HttpRequest& q) {
         // This field alone would go out URL-encoded. The long value beside it moves the whole
         // body to multipart, so both fields must arrive as parts.
         q.AddField("short", "1");
         q.AddField("v", v257);
       },
       HttpBodyKind::Multipart,
       [&](const RecordedRequest& r) {
         EXPECT_TRUE(r.Header("Content-Type").starts_with("multipart/form-data; boundary="));
         ASSERT_EQ(r.parts.size(), 2u);
         // Parts are matched by name, so the test doesn't depend on their order.
         for (const auto& p : r.parts) EXPECT_EQ(p.content, p.name == "v" ? v257 : "1");
       }},
      {"a binary field goes multipart",
       [&](HttpRequest& q) {
         q.AddField("user", "42");
         q.AddBinaryData("file", Bytes(binary.begin(), binary.end()), "a \"b\".png", "image/png");
       },
       HttpBodyKind::Multipart,
       [&](const RecordedRequest& r) {
         ASSERT_EQ(r.parts.size(), 2u);
         const auto& file = r.parts[0].name == "file" ? r.parts[0] : r.parts[1];
         EXPECT_EQ(file.content, binary);
         // A bare quote would end the quoted file name in the part's header early, so each one is
         // sent as %22.
         EXPECT_EQ(file.fileName, "a %22b%22.png");
         EXPECT_EQ(file.contentType, "image/png");
       }},
      {"an attached form is multipart even with text only",
       [](HttpRequest& q) {
         HttpForm form;
         // The same short text given straight to the request would be URL-encoded; here the
         // attached form decides the kind, not the size of its values.
         form.AddField("k", "v");
         q.SetForm(std::move(form));
       },
       HttpBodyKind::Multipart,
       [](const RecordedRequest& r) {
         ASSERT_EQ(r.parts.size(), 1u);
         EXPECT_EQ(r.parts[0].content, "v");
       }},
      {"raw data wins over fields and gets no guessed type",
       [&](HttpRequest& q) {
         // The field is added first, so this shows that raw data displaces fields already present
         // instead of being joined with them.
         q.AddField("ignored", "1");
         q.SetRawData(binary);
       },
       HttpBodyKind::Raw,
       [&](const RecordedRequest& r) {
         EXPECT_EQ(r.body, binary);
         EXPECT_FALSE(r.HasHeader("Content-Type"));
         EXPECT_FALSE(r.HasHeader("Expect"));
       }},
      {"raw data keeps the caller's type",
       [](HttpRequest& q) {
         q.SetHeader("Content-Type", "application/json");
         q.SetRawData(std::string_view(R"({"a":1})"));
       },
       HttpBodyKind::Raw,
       [](const RecordedRequest& r) {
         EXPECT_EQ(r.body, R"({"a":1})");
         EXPECT_EQ(r.Header("Content-Type"), "application/json");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the records cleared for each case, a count of 1 and index 0 below refer to this case's
    // request alone.
    s_api->ClearRecords();
    auto request = HttpRequest::Create(s_api->Url("/form"), HttpMethod::Post);
    c.fill(*request);
    // The kind is already settled before Send, from the fields, form and raw data alone.
    EXPECT_EQ(request->bodyKind(), c.kind);
    Outcome out = Exchange(request);
    EXPECT_EQ(out.state, HttpRequestState::Finished);
    ASSERT_EQ(s_api->RequestCount(), 1u);
    const RecordedRequest r = s_api->Requests()[0];
    EXPECT_EQ(r.method, "POST");
    c.check(r);
    // What script code reads back is what went out.
    HttpRequest::Body body = request->BuildBody();
    // Multipart bodies are left out of the byte comparison; for those, the check above looks at
    // the parsed parts instead.
    if (c.kind != HttpBodyKind::Multipart) {
      EXPECT_EQ(Text(body.bytes), r.body);
    }
  }
}

TEST_F(HttpClientTest, EachMethodReachesTheRequestLine) {
  for (HttpMethod m : {HttpMethod::Get, HttpMethod::Head, HttpMethod::Post, HttpMethod::Put, HttpMethod::Delete,
                       HttpMethod::Patch, HttpMethod::Options}) {
    SCOPED_TRACE(HttpMethodName(m));
    s_api->ClearRecords();
    // An answer to HEAD carries no body, even if its headers state a length, so reaching Finished
    // also shows that the client doesn't wait for one. The query in the URL must come apart from
    // the path at the server for each method.
    Outcome out = Exchange(HttpRequest::Create(s_api->Url("/m?x=1"), m));
    EXPECT_EQ(out.state, HttpRequestState::Finished);
    ASSERT_EQ(s_api->RequestCount(), 1u);
    EXPECT_EQ(s_api->Requests()[0].method, HttpMethodName(m));
    EXPECT_EQ(s_api->Requests()[0].path, "/m");
    EXPECT_EQ(s_api->Requests()[0].query, "x=1");
  }
}

TEST_F(HttpClientTest, StatusLineAndHeadersReachTheCaller) {
  s_api->SetReply(
      "/h", {.status = 201, .body = "made", .headers = {{"X-Multi", "one"}, {"x-multi", "two"}, {"ETag", "\"abc\""}}});
  auto request = HttpRequest::Create(s_api->Url("/h"));
  request->AddHeader("X-Trace", "first");
  request->AddHeader("X-Trace", "second");
  // Header names are case-insensitive, so SetHeader has to find both entries added as X-Trace.
  // AddHeader appends, SetHeader replaces.
  request->SetHeader("x-trace", "only");  // replaces both, whatever the case
  request->AddHeader("X-Extra", "e");
  request->DisableCache(true);
  request->SetKeepAlive(false);

  HttpResponse* seen = nullptr;
  std::string etag, message;
  std::vector<std::string> multi;
  request->SetCompletionHandler([&](HttpRequest&, HttpResponse* resp) {
    seen = resp;
    etag = resp->headers().Get("etag");
    // The server sends this header twice, spelled X-Multi and x-multi. A lookup in a third
    // spelling must return both values in the order they were sent.
    multi = resp->headers().FindAll("X-MULTI");
    message = resp->message();
  });
  request->Send();
  ASSERT_TRUE(PumpHttpUntil([&] { return request->completed(); }));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(request->state(), HttpRequestState::Finished);
  EXPECT_EQ(request->response(), seen);  // kept on the request after completion
  EXPECT_EQ(seen->statusCode(), 201);
  // The reply above sets only the status number, so this is the standard reason phrase for 201.
  EXPECT_EQ(message, "Created");
  EXPECT_EQ(seen->httpVersion(), "HTTP/1.1");
  EXPECT_EQ(seen->DataAsText(), "made");
  // The length of "made", taken from the response headers.
  EXPECT_EQ(seen->contentLength(), 4);
  EXPECT_TRUE(seen->IsSuccess());
  EXPECT_EQ(etag, "\"abc\"");
  EXPECT_EQ(multi, (std::vector<std::string>{"one", "two"}));

  const RecordedRequest r = s_api->Requests().at(0);
  EXPECT_EQ(r.Header("X-Trace"), "only");
  EXPECT_EQ(r.Header("X-Extra"), "e");
  // This header is the effect of DisableCache(true), and the Connection header below is the effect
  // of SetKeepAlive(false).
  EXPECT_EQ(r.Header("Cache-Control"), "no-cache");
  EXPECT_EQ(r.Header("Connection"), "close");
}

// Any status is a Finished request; only the response says whether it succeeded.
TEST_F(HttpClientTest, ErrorStatusesFinishWithTheirCode) {
  struct Case {
    ServerFault fault;
    int status;
    std::string body;
  };
  for (const Case& c :
       {Case{ServerFault::NotFound, 404, "not found"}, Case{ServerFault::ServerError, 500, "server error"}}) {
    s_api->SetFault("/bad", {.fault = c.fault});
    Outcome out = Exchange(HttpRequest::Create(s_api->Url("/bad")));
    EXPECT_EQ(out.state, HttpRequestState::Finished);
    EXPECT_TRUE(out.hadResponse);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.body, c.body);
  }
  s_api->SetReply("/nm", {.status = 304});
  auto notModified = HttpRequest::Create(s_api->Url("/nm"));
  Exchange(notModified);
  // A 304 lies outside the 200 to 299 range but still counts as success, so callers that send
  // conditional requests must tell it from a 200 by its status code.
  EXPECT_TRUE(notModified->response()->IsSuccess());
}

TEST_F(HttpClientTest, UnparsableUrlThrowsBeforeAnyRequestExists) {
  // These strings fail for different reasons: some have no scheme, such as a bare path or a host
  // and port, one has a scheme that isn't HTTP, one has no host, and one has a space in the host
  // name.
  for (const char* url : {"", "not a url", "/student/version/check", "127.0.0.1:8080/x", "ftp://127.0.0.1/x", "http://",
                          "http://exa mple.com/"}) {
    SCOPED_TRACE(url);
    EXPECT_THROW((void)HttpRequest::Create(url), std::invalid_argument);
  }
  // The URL is kept in a normal form: the scheme is put in lower case and a missing path becomes a
  // slash. Code that compares url() with the string it passed in has to allow for that. Nothing is
  // sent here.
  EXPECT_EQ(HttpRequest::Create("HTTP://127.0.0.1:1")->url(), "http://127.0.0.1:1/");

  HttpClient& client = HttpClient::Instance();
  client.SetProxy("http://127.0.0.1:3128");
  EXPECT_THROW(client.SetProxy("no proxy here"), std::invalid_argument);
  EXPECT_EQ(client.proxy(), "http://127.0.0.1:3128/");  // unchanged by the refused call
  client.SetProxy("");
  EXPECT_EQ(client.proxy(), "");
}

TEST_F(HttpClientTest, ProxyAppliesToRequestsMadeAfterIt) {
  // The API server plays the proxy: the request line carries the absolute URL, and nothing leaves
  // the machine because the proxy is local.
  HttpClient::Instance().SetProxy(s_api->Url("/"));
  // The proxy is fixed when the request is created. This one is sent only after the proxy was
  // removed and still goes through it. Names under .invalid never resolve, so it could not finish
  // by a direct connection.
  auto proxied = HttpRequest::Create("http://origin.invalid/p?q=1");
  HttpClient::Instance().RemoveProxy();
  auto direct = HttpRequest::Create(s_api->Url("/d"));
  EXPECT_EQ(Exchange(proxied).state, HttpRequestState::Finished);
  EXPECT_EQ(Exchange(direct).state, HttpRequestState::Finished);
  const auto records = s_api->Requests();
  ASSERT_EQ(records.size(), 2u);
  // The two exchanges ran one after the other, so the records are in that order. A proxied request
  // line carries the absolute URL, a direct one only the path.
  EXPECT_EQ(records[0].target, "http://origin.invalid/p?q=1");
  EXPECT_EQ(records[1].target, "/d");
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinTheScheme) {
  s_api->SetReply("/moved", {.status = 302, .headers = {{"Location", "/target"}}});
  s_api->SetReply("/target", {.body = "here"});
  auto followed = HttpRequest::Create(s_api->Url("/moved"));
  Outcome out = Exchange(followed);
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(out.body, "here");
  EXPECT_FALSE(followed->response()->headers().Has("Location"));  // the final response's headers only

  // Here the redirect leads from http to https, and the request ends in Error instead of handing
  // the 302 to the caller.
  s_api->SetReply("/elsewhere", {.status = 302, .headers = {{"Location", "https://127.0.0.1:1/target"}}});
  EXPECT_EQ(Exchange(HttpRequest::Create(s_api->Url("/elsewhere"))).state, HttpRequestState::Error);
}

// The fault server's range answers are what resume tests stand on.
TEST_F(HttpClientTest, ApiServerRangeFaults) {
  s_api->ServeFolder(s_content);
  const auto size = std::to_string(s_bigFile.size());
  struct Case {
    ServerFault fault;
    int status;
    std::string contentRange;
    std::string body;
  };
  // With SetRange(100) on 3,145,851 bytes, the proper answer is 206 with "bytes
  // 100-3145850/3145851" and the file without its first 100 bytes. The other two answers send the
  // whole file, one with status 200 and one with status 206 and a range starting at 0. Code that
  // resumes a download therefore has to check both the status and Content-Range before it appends.
  const Case cases[] = {
      {ServerFault::None, 206, "bytes 100-" + std::to_string(s_bigFile.size() - 1) + "/" + size, s_bigFile.substr(100)},
      {ServerFault::IgnoreRange, 200, "", s_bigFile},
      {ServerFault::WrongContentRange, 206, "bytes 0-" + std::to_string(s_bigFile.size() - 1) + "/" + size, s_bigFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    s_api->SetFault("/big.bin", {.fault = c.fault});
    auto request = HttpRequest::Create(s_api->Url("/big.bin"));
    request->SetRange(100);
    Outcome out = Exchange(request);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(request->response()->headers().Get("Content-Range"), c.contentRange);
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary data, as
    // EXPECT_EQ would.
    EXPECT_TRUE(out.body == c.body);
  }
}

// Streaming hands the body over in bounded fragments, in order, with one finished call last.
TEST_F(HttpClientTest, StreamingDeliversBoundedFragmentsAndOneFinishedCall) {
  auto request = HttpRequest::Create(s_nginx->Url("/big.bin"));
  std::string assembled;
  int finishedCalls = 0, callsAfterFinished = 0;
  std::size_t largest = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  request->SetStreaming(true, [&](HttpRequest&, HttpResponse& resp, std::vector<Bytes>& fragments, bool finished) {
    EXPECT_EQ(resp.statusCode(), 200);
    // This is tested before finishedCalls is raised below, so the finished call doesn't count
    // itself, only calls that follow it.
    if (finishedCalls > 0) ++callsAfterFinished;
    for (Bytes& f : fragments) {
      largest = std::max(largest, f.size());
      assembled.append(f.begin(), f.end());
    }
    // The bytes were copied into assembled above, so moving the fragment out loses nothing for the
    // test. It shows that the client doesn't need the fragments back after the call.
    if (!fragments.empty()) Bytes taken = std::move(fragments[0]);  // handlers may keep fragments
    if (finished) ++finishedCalls;
  });
  request->SetProgressHandler(
      [&](HttpRequest&, std::int64_t received, std::int64_t total) { progress.emplace_back(received, total); });
  Outcome out = Exchange(request);
  EXPECT_EQ(out.state, HttpRequestState::Finished);
  EXPECT_TRUE(out.body.empty());  // the batches carried it
  EXPECT_EQ(finishedCalls, 1);
  EXPECT_EQ(callsAfterFinished, 0);
  EXPECT_LE(largest, HttpRequest::kFragmentSize);
  // The limit is not only kept but reached, which shows that fragments are filled up to it while
  // enough data is there.
  EXPECT_EQ(largest, HttpRequest::kFragmentSize);
  EXPECT_TRUE(assembled == s_bigFile);
  ASSERT_FALSE(progress.empty());
  const auto size = static_cast<std::int64_t>(s_bigFile.size());
  // The total must be the same in each report and the received count must grow strictly, so a
  // report that repeats the previous count fails too.
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].second, size);
    if (i > 0) {
      EXPECT_GT(progress[i].first, progress[i - 1].first);
    }
  }
  EXPECT_EQ(progress.back().first, size);
}

// Resume: the rest of a file from nginx, with progress counting this response only.
TEST_F(HttpClientTest, RangeFetchesTheRestOfAFile) {
  const std::int64_t from = 300'000;
  auto request = HttpRequest::Create(s_nginx->Url("/big.bin"));
  request->SetRange(from);
  std::string rest;
  std::pair<std::int64_t, std::int64_t> last{};
  request->SetStreaming(true, [&](HttpRequest&, HttpResponse& resp, std::vector<Bytes>& fragments, bool) {
    EXPECT_EQ(resp.statusCode(), 206);
    for (const Bytes& f : fragments) rest.append(f.begin(), f.end());
  });
  request->SetProgressHandler([&](HttpRequest&, std::int64_t r, std::int64_t t) { last = {r, t}; });
  Outcome out = Exchange(request);
  EXPECT_EQ(out.status, 206);
  const auto size = static_cast<std::int64_t>(s_bigFile.size());
  // Positions in Content-Range are inclusive and start at 0, so the last byte is size - 1: "bytes
  // 300000-3145850/3145851".
  EXPECT_EQ(request->response()->headers().Get("Content-Range"),
            "bytes " + std::to_string(from) + "-" + std::to_string(size - 1) + "/" + std::to_string(size));
  EXPECT_TRUE(rest == s_bigFile.substr(from));
  // Both numbers are 3,145,851 - 300,000 = 2,845,851. A caller that shows progress for the whole
  // file has to add the starting offset itself.
  EXPECT_EQ(last, std::make_pair(size - from, size - from));

  auto closed = HttpRequest::Create(s_nginx->Url("/big.bin"));
  // Both ends are inclusive, so 10 to 19 is ten bytes.
  closed->SetRange(10, 19);
  EXPECT_EQ(Exchange(closed).body, s_bigFile.substr(10, 10));
}

// Compressed bodies save a phone's link where nothing resumes them; bodies that a Range may resume
// must stay the plain bytes.
TEST_F(HttpClientTest, ContentCodingFollowsResumability) {
  std::string list = "[";
  for (int i = 0; i < 20000; ++i) list += R"({"name":"lesson/)" + std::to_string(i) + R"(.bundle","md5":"0123456789abcdef"},)";
  // Each entry above ends in a comma, so an empty object closes the list and keeps it valid JSON.
  list += "{}]";
  std::ofstream(s_content / "list.json", std::ios::binary) << list;
  // This nginx compresses any type and size as long as the client accepts gzip, so the
  // Content-Encoding of its answer shows what the client asked for.
  NginxServer gzip(s_content, {.serverDirectives = "gzip on; gzip_types *; gzip_min_length 0;"});
  struct Case {
    const char* name;
    bool streaming;
    // Left empty, the request's own default applies: compression for a plain request, plain bytes
    // for a streamed one. A value overrides that default in either direction.
    std::optional<bool> compressed;
    const char* encoding;  // what the server answered with
  } cases[] = {
      {"plain request", false, std::nullopt, "gzip"},
      {"streamed request", true, std::nullopt, ""},
      {"streamed, asked compressed", true, true, "gzip"},
      {"plain, asked identity", false, false, ""},
  };
  for (const Case& c : cases) {
    auto request = HttpRequest::Create(gzip.Url("/list.json"));
    std::string streamed;
    if (c.streaming) {
      request->SetStreaming(true, [&](HttpRequest&, HttpResponse&, std::vector<Bytes>& fragments, bool) {
        for (const Bytes& f : fragments) streamed.append(f.begin(), f.end());
      });
    }
    if (c.compressed) request->SetAcceptCompressed(*c.compressed);
    Outcome out = Exchange(request);
    ASSERT_EQ(out.state, HttpRequestState::Finished) << c.name;
    EXPECT_EQ(request->response()->headers().Get("Content-Encoding"), c.encoding) << c.name;
    EXPECT_TRUE((c.streaming ? streamed : out.body) == list) << c.name;  // decoded bytes
  }

  // A server that compresses a body asked for as plain bytes fails the request, naming the encoding.
  std::vector<std::string> problems;
  HttpClient::Instance().SetProblemReporter([&](const std::string& text) { problems.push_back(text); });
  // The body is ordinary text under a gzip header. The request is expected to fail because of the
  // header, with a message about the encoding and not about decoding.
  s_api->SetReply("/packed.bin", {.status = 200, .body = "not plain", .headers = {{"Content-Encoding", "gzip"}}});
  auto request = HttpRequest::Create(s_api->Url("/packed.bin"));
  // A range from 0 covers the whole file, but it still marks the request as resumable, so it asks
  // for the identity encoding.
  request->SetRange(0);
  Outcome out = Exchange(request);
  // The reporter holds a reference to the local vector, so it is removed before the checks, where
  // a failed ASSERT would leave the function.
  HttpClient::Instance().SetProblemReporter({});
  EXPECT_EQ(out.state, HttpRequestState::Error);
  EXPECT_EQ(request->errorMessage(), "Unexpected content encoding");
  EXPECT_EQ(s_api->Requests().back().Header("Accept-Encoding"), "identity");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Content-Encoding: gzip"), std::string::npos) << problems[0];
  HttpClient::Instance().CloseIdleConnections();
}

TEST_F(HttpClientTest, BodiesWithoutLengthArriveWhole) {
  s_api->SetReply("/nolength", {.body = RandomText(100'000, 3)});
  // A chunked body ends with its last chunk, a close-delimited one when the server closes the
  // connection. In the second case the close is the normal end and not an error, because no length
  // was promised.
  for (ServerFault fault : {ServerFault::ChunkedNoLength, ServerFault::CloseDelimited}) {
    s_api->SetFault("/nolength", {.fault = fault});
    auto request = HttpRequest::Create(s_api->Url("/nolength"));
    // The total starts at -1, a value different from the 0 expected below, so the check also fails
    // if the progress handler never ran.
    std::int64_t lastTotal = -1, lastReceived = 0;
    request->SetProgressHandler([&](HttpRequest&, std::int64_t r, std::int64_t t) {
      lastReceived = r;
      lastTotal = t;
    });
    Outcome out = Exchange(request);
    EXPECT_EQ(out.state, HttpRequestState::Finished);
    EXPECT_TRUE(out.body == RandomText(100'000, 3));
    EXPECT_EQ(lastTotal, 0);  // unknown length
    EXPECT_EQ(lastReceived, 100'000);
    // An unknown length is reported in two ways: 0 as the total in progress calls, -1 from
    // contentLength().
    EXPECT_EQ(request->response()->contentLength(), -1);
  }
}

// A body cut off mid-way: the bytes that came are still handed over, then the request fails
// without a response, carrying libcurl's error.
TEST_F(HttpClientTest, CutOffBodyFailsAfterDeliveringWhatArrived) {
  s_api->ServeFolder(s_content);
  // The connection closes after 200,000 of 3,145,851 bytes. The promised length is what lets the
  // client tell this from a normal end.
  s_api->SetFault("/big.bin", {.fault = ServerFault::CloseAfterBytes, .bytes = 200'000});
  auto request = HttpRequest::Create(s_api->Url("/big.bin"));
  std::string got;
  bool sawFinished = false;
  request->SetStreaming(true, [&](HttpRequest&, HttpResponse&, std::vector<Bytes>& fragments, bool finished) {
    for (const Bytes& f : fragments) got.append(f.begin(), f.end());
    // Keeps the flag once any batch has set it, so a finished call anywhere in the stream is
    // caught and not just in the last batch.
    sawFinished |= finished;
  });
  Outcome out = Exchange(request);
  EXPECT_EQ(out.state, HttpRequestState::Error);
  EXPECT_FALSE(out.hadResponse);
  EXPECT_EQ(request->response(), nullptr);
  // The finished flag is what separates a complete stream from a broken one. A handler that writes
  // a file must not treat it as whole just because batches stopped coming.
  EXPECT_FALSE(sawFinished);
  EXPECT_TRUE(got == s_bigFile.substr(0, 200'000));
  EXPECT_TRUE(request->hasError());
  // This is libcurl's own text for the error code, as are the messages about time-outs, refused
  // connections and certificates in other tests. Those checks depend on libcurl's wording.
  EXPECT_EQ(request->errorMessage(), "Transferred a partial file");
  EXPECT_FALSE(request->errorTrace().empty());
}

TEST_F(HttpClientTest, AbortCompletesOnceWithoutResponse) {
  // Before it reached the wire, and without ever being sent.
  auto queued = HttpRequest::Create(s_api->Url("/a"));
  auto unsent = HttpRequest::Create(s_api->Url("/b"));
  int queuedCalls = 0, unsentCalls = 0;
  // A call without a response adds 1 and a call with one adds 100, so a total of exactly 1 means
  // one call and no response. Two calls would give 2, and a single call with a response 100.
  queued->SetCompletionHandler([&](HttpRequest&, HttpResponse* r) { queuedCalls += r ? 100 : 1; });
  unsent->SetCompletionHandler([&](HttpRequest&, HttpResponse* r) { unsentCalls += r ? 100 : 1; });
  queued->Send();
  queued->Abort();
  unsent->Abort();
  // The state changes inside Abort, while the completion handler waits for the next update. In
  // between, a caller sees Aborted without having been called back.
  EXPECT_EQ(queued->state(), HttpRequestState::Aborted);
  EXPECT_EQ(queuedCalls, 0);  // handlers run in Update, not inside Abort
  ASSERT_TRUE(PumpHttpUntil([&] { return queuedCalls && unsentCalls; }));
  EXPECT_EQ(queuedCalls, 1);
  EXPECT_EQ(unsentCalls, 1);
  unsent->Send();  // does nothing any more
  queued->Abort();

  // Mid-stream, from inside a batch handler: no batch or progress after it.
  s_api->SetReply("/slow", {.body = std::string(50'000, 's')});
  // The reply trickles in slowly so that most of the body is still to come when the first batch
  // arrives and aborts the request.
  s_api->SetFault("/slow", {.fault = ServerFault::SlowTrickle, .bytes = 1000, .interval = 5ms});
  auto streaming = HttpRequest::Create(s_api->Url("/slow"));
  int batchesAfterAbort = 0, progressAfterAbort = 0;
  bool aborted = false;
  streaming->SetStreaming(true, [&](HttpRequest& r, HttpResponse&, std::vector<Bytes>&, bool) {
    // The flag is tested before it is set, so the batch that aborts isn't counted, only later
    // ones.
    if (aborted) ++batchesAfterAbort;
    aborted = true;
    r.Abort();
  });
  streaming->SetProgressHandler([&](HttpRequest&, std::int64_t, std::int64_t) {
    if (aborted) ++progressAfterAbort;
  });
  Outcome out = Exchange(streaming);
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.state, HttpRequestState::Aborted);
  EXPECT_FALSE(out.hadResponse);
  EXPECT_FALSE(streaming->hasError());
  // A few more updates after completion give a late batch or progress call the chance to show
  // itself.
  for (int i = 0; i < 5; ++i) HttpClient::Instance().Update();
  EXPECT_EQ(batchesAfterAbort, 0);
  EXPECT_EQ(progressAfterAbort, 0);
  EXPECT_EQ(out.calls, 1);
}

TEST_F(HttpClientTest, RequestTimeOutAfterConnectingIsTimedOut) {
  s_api->SetReply("/stall", {.body = "late"});
  // The server holds back for 5 s, far longer than the 300 ms limit below, so the client's limit
  // is what ends the request.
  s_api->SetFault("/stall", {.fault = ServerFault::Stall, .duration = 5s});
  s_api->SetReply("/ok", {.body = "ok"});
  // On a new connection and on a kept-alive one: both were ready when the time ran out.
  for (bool reused : {false, true}) {
    SCOPED_TRACE(reused);
    // The previous round left the limit at 300 ms. The warm-up request below should run under the
    // default one.
    HttpClient::Instance().SetRequestTimeout(HttpClient::kDefaultRequestTimeout);
    if (reused) {
      EXPECT_EQ(Exchange(HttpRequest::Create(s_api->Url("/ok"))).status, 200);
    } else {
      // Earlier tests may have left a connection to this server open; without it, the next request
      // has to open its own.
      EXPECT_TRUE(HttpClient::Instance().CloseIdleConnections());
    }
    HttpClient::Instance().SetRequestTimeout(300ms);
    auto request = HttpRequest::Create(s_api->Url("/stall"));
    Outcome out = Exchange(request);
    // Confirms that each round tested the intended situation: no new connection when reusing, one
    // otherwise.
    EXPECT_EQ(request->connectionsOpened(), reused ? 0 : 1);
    EXPECT_EQ(out.state, HttpRequestState::TimedOut);
    EXPECT_FALSE(out.hadResponse);
    EXPECT_EQ(request->errorMessage(), "Timeout was reached");
  }
}

// The silent listener completes the TCP handshake but never answers the TLS ClientHello, so the
// connection never becomes ready.
TEST_F(HttpClientTest, ConnectTimeOutBeforeTheConnectionIsReady) {
  SilentListener silent;
  HttpClient::Instance().SetConnectTimeout(300ms);
  // The https scheme matters: the TLS handshake counts as part of connecting. With plain http, the
  // connection would be ready as soon as TCP was, and the wait would fall under the request
  // time-out instead.
  auto request = HttpRequest::Create("https://127.0.0.1:" + std::to_string(silent.port()) + "/x");
  Outcome out = Exchange(request);
  EXPECT_EQ(out.state, HttpRequestState::ConnectionTimedOut);
  EXPECT_FALSE(out.hadResponse);
  EXPECT_TRUE(request->hasError());
}

// A request's own limits: a connect time-out shorter than the client's, a low-speed floor that a
// crawl stays under (libcurl's integer rate: a byte per 100 ms is 10 B/s), and an upper bound that
// still holds beside a low-speed window.
TEST_F(HttpClientTest, PerRequestLimitsWinOverTheClients) {
  SilentListener silent;
  RawServer crawl([](RawExchange& x) {
    if (!x.Write("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n")) return false;
    // Twenty bytes at 100 ms each make the body last about 2 s, and the limits in the cases below
    // are chosen around that.
    for (int i = 0; i < 20; ++i)
      if (!x.Pause(100ms) || !x.Write("x")) return false;
    return false;
  });
  struct Case {
    const char* name;
    std::string url;
    // The limits are set on the request alone; the client keeps its defaults throughout this test.
    std::function<void(HttpRequest&)> limits;
    HttpRequestState state;
  } cases[] = {
      {"connect time-out", "https://127.0.0.1:" + std::to_string(silent.port()) + "/x",
       [](HttpRequest& r) { r.SetConnectTimeout(300ms); }, HttpRequestState::ConnectionTimedOut},
      {"under the floor", crawl.Url("/a"), [](HttpRequest& r) { r.SetLowSpeedTimeout(1s, 64); }, HttpRequestState::TimedOut},
      // A window of a few seconds: a loaded machine may hold the server back for a second.
      {"over the floor", crawl.Url("/b"), [](HttpRequest& r) { r.SetLowSpeedTimeout(3s, 1); }, HttpRequestState::Finished},
      {"upper bound kept", crawl.Url("/c"),
       [](HttpRequest& r) {
         // The crawl of 10 B/s stays above the floor of 1 B/s, so the low-speed rule never
         // applies. The 500 ms limit ends the request long before the 2 s body is through.
         r.SetLowSpeedTimeout(5s, 1);
         r.SetRequestTimeout(500ms);
       },
       HttpRequestState::TimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = HttpRequest::Create(c.url);
    c.limits(*request);
    Outcome out = Exchange(request);
    // Comparing names makes a failure readable, and the std::string on one side makes it a
    // comparison of text and not of pointers.
    EXPECT_EQ(HttpRequestStateName(out.state), std::string(HttpRequestStateName(c.state)));
    if (c.state == HttpRequestState::Finished) EXPECT_EQ(out.body, std::string(20, 'x'));
  }
}

TEST_F(HttpClientTest, RefusedConnectionIsError) {
  auto request = HttpRequest::Create("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/x");
  Outcome out = Exchange(request);
  // A refused connection fails at once and is reported as Error, which keeps it apart from
  // ConnectionTimedOut, where no answer came in time.
  EXPECT_EQ(out.state, HttpRequestState::Error);
  EXPECT_FALSE(out.hadResponse);
  EXPECT_EQ(request->errorMessage(), "Couldn't connect to server");
}

// Sequential requests, each sent from the previous one's completion, share one connection; with
// keep-alive off every request opens its own.
TEST_F(HttpClientTest, KeepAliveReusesOneConnection) {
  s_api->SetReply("/k", {.body = "k"});
  for (bool keepAlive : {true, false}) {
    SCOPED_TRACE(keepAlive);
    s_api->ClearRecords();
    constexpr int kCount = 20;
    int done = 0;
    long opened = 0;
    // A std::function, so that the completion handler can call it again to send the next request.
    // It captures locals by reference, which holds because the loop below pumps until the last
    // request is done.
    std::function<void()> next = [&] {
      auto request = HttpRequest::Create(s_api->Url("/k"), HttpMethod::Get, [&](HttpRequest& r, HttpResponse* resp) {
        EXPECT_NE(resp, nullptr);
        // The first request is left out, since it may have to open the connection the others
        // share. done is still 0 when its handler runs, because it is raised only on the next
        // line.
        if (done > 0) opened += r.connectionsOpened();
        if (++done < kCount) next();
      });
      request->SetKeepAlive(keepAlive);
      request->Send();
    };
    next();
    ASSERT_TRUE(PumpHttpUntil([&] { return done == kCount; }));
    EXPECT_EQ(s_api->RequestCount(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(s_api->ConnectionCount(), keepAlive ? 1u : static_cast<std::size_t>(kCount));
    // With keep-alive off, the 19 requests after the first open one connection each; with it on,
    // they open none.
    EXPECT_EQ(opened, keepAlive ? 0 : kCount - 1);
  }

  // Dropping idle connections: refused while a request is pending, then the next request dials anew.
  auto pending = HttpRequest::Create(s_api->Url("/k"));
  pending->Send();
  EXPECT_FALSE(HttpClient::Instance().CloseIdleConnections());
  // The request is already under way, so the Send inside Exchange is a repeat. The handler set
  // there is still in time, because no update has run since the first Send.
  EXPECT_EQ(Exchange(pending).state, HttpRequestState::Finished);
  EXPECT_TRUE(HttpClient::Instance().CloseIdleConnections());
  auto after = HttpRequest::Create(s_api->Url("/k"));
  EXPECT_EQ(Exchange(after).state, HttpRequestState::Finished);
  EXPECT_EQ(after->connectionsOpened(), 1);
}

// TLS peers are verified: a self-signed server fails until its certificate is trusted as an extra CA.
TEST_F(HttpClientTest, HttpsVerifiesThePeerAgainstTrustedCertificates) {
  // The folder lies inside the suite's content folder and is removed with it.
  const std::filesystem::path scratch = s_content / "tls";
  std::filesystem::create_directories(scratch);
  const TestCertificate cert = TestCertificate::Create(scratch);
  NginxServer tls(s_content, {.certificateFile = cert.certificateFile, .keyFile = cert.keyFile});

  auto untrusted = HttpRequest::Create(tls.Url("/big.bin"));
  Outcome refused = Exchange(untrusted);
  EXPECT_EQ(refused.state, HttpRequestState::Error);
  EXPECT_EQ(untrusted->errorMessage(), "SSL peer certificate or SSH remote key was not OK");

  // Set only after the refused attempt, which needs a client that doesn't know the certificate
  // yet. The change applies to the next request, and TearDown takes it back.
  HttpClient::Instance().SetExtraCaFile(cert.certificateFile);
  Outcome trusted = Exchange(HttpRequest::Create(tls.Url("/big.bin")));
  EXPECT_EQ(trusted.state, HttpRequestState::Finished);
  EXPECT_EQ(trusted.status, 200);
  EXPECT_TRUE(trusted.body == s_bigFile);
}

// Many requests sent at once to one TLS origin: a server that speaks HTTP/2 serves them all over
// one connection; one that does not, or a client held to HTTP/1.1, gets parallel connections.
TEST_F(HttpClientTest, Http2MultiplexesOverOneConnectionAndFallsBack) {
  const std::filesystem::path scratch = s_content / "h2";
  std::filesystem::create_directories(scratch);
  // Each file has its own text, so a response handed to the wrong request would be noticed.
  for (int i = 0; i < 20; ++i) std::ofstream(s_content / ("s" + std::to_string(i) + ".txt")) << "small " << i;
  const TestCertificate cert = TestCertificate::Create(scratch);
  // The three servers below share one certificate, so trusting it once is enough.
  HttpClient::Instance().SetExtraCaFile(cert.certificateFile);
  struct Case {
    const char* name;
    bool serverHttp2;
    HttpVersion client;
    const char* spoken;
    bool oneConnection;
  } cases[] = {
      {"both speak it", true, HttpVersion::Http2, "HTTP/2", true},
      {"server without it", false, HttpVersion::Http2, "HTTP/1.1", false},
      {"client held to 1.1", true, HttpVersion::Http1_1, "HTTP/1.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NginxServer nginx(s_content, {.certificateFile = cert.certificateFile, .keyFile = cert.keyFile, .http2 = c.serverHttp2});
    HttpClient::Instance().SetHttpVersion(c.client);
    std::vector<std::shared_ptr<HttpRequest>> requests;
    int done = 0;
    for (int i = 0; i < 20; ++i) {
      auto r = HttpRequest::Create(nginx.Url("/s" + std::to_string(i) + ".txt"), HttpMethod::Get,
                                   [&done](HttpRequest&, HttpResponse*) { ++done; });
      // All twenty are sent before the client is pumped, so they are pending together. Sent one
      // after another, they could share a connection through keep-alive alone, and the test would
      // say nothing about multiplexing.
      r->Send();
      requests.push_back(r);
    }
    ASSERT_TRUE(PumpHttpUntil([&] { return done == 20; }));
    long connections = 0;
    for (int i = 0; i < 20; ++i) {
      // This has to be fatal: a request that failed has no response, and the next lines
      // dereference it.
      ASSERT_EQ(requests[i]->state(), HttpRequestState::Finished) << requests[i]->errorTrace();
      EXPECT_EQ(requests[i]->response()->httpVersion(), c.spoken);
      EXPECT_EQ(requests[i]->response()->DataAsText(), "small " + std::to_string(i));
      // Each request reports only the connections opened for it, so with multiplexing one request
      // adds 1 and the other nineteen add 0.
      connections += requests[i]->connectionsOpened();
    }
    // Without multiplexing the number only has to differ from 1; how many parallel connections the
    // client opens is left to it.
    EXPECT_EQ(connections == 1, c.oneConnection) << connections << " connections";
    EXPECT_EQ(HttpClient::Instance().Multiplexes(nginx.Url("/")), c.oneConnection);
    // Connections are dropped while this case's nginx is still running, since it stops at the end
    // of the loop body. The result also confirms that no request is left pending.
    EXPECT_TRUE(HttpClient::Instance().CloseIdleConnections());
  }
  // TearDown doesn't reset the version, so it is put back here for the tests that follow.
  HttpClient::Instance().SetHttpVersion(HttpVersion::Http2);
}

// A throwing handler must not starve the other requests completing in the same update.
TEST_F(HttpClientTest, ThrowingHandlerDoesNotStopOthers) {
  s_api->SetReply("/t", {.body = "t"});
  int completed = 0;
  auto thrower = HttpRequest::Create(s_api->Url("/t"), HttpMethod::Get, [&](HttpRequest&, HttpResponse*) {
    // Counted before the throw, so the total reaches 2 only if both handlers ran.
    ++completed;
    throw std::runtime_error("handler failed");
  });
  auto other =
      HttpRequest::Create(s_api->Url("/t"), HttpMethod::Get, [&](HttpRequest&, HttpResponse*) { ++completed; });
  thrower->Send();
  other->Send();
  bool threw = false;
  // This loop pumps by hand because the exception comes out of Update, and pumping has to go on
  // after it. With 3000 rounds and waits of 10 ms it gives up after about 30 s.
  for (int i = 0; i < 3000 && completed < 2; ++i) {
    try {
      HttpClient::Instance().Update();
    } catch (const std::runtime_error& e) {
      threw = true;
      EXPECT_STREQ(e.what(), "handler failed");
    }
    HttpClient::Instance().Wait(10ms);
  }
  // The exception must reach the caller of Update and not be swallowed, so code that pumps the
  // client has to be ready to catch what handlers throw.
  EXPECT_TRUE(threw);
  EXPECT_EQ(completed, 2);
}

}  // namespace
}  // namespace quorvel
