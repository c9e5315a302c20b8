// Replies no honest server sends: each must end in a clean success or failure, never a crash, a
// hang or memory taken on the server's word.
#include <gtest/gtest.h>

#include "platform/http/http.h"
#include "servers/raw_server.h"
#include "support/http_pump.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

struct Result {
  bool completed{false};
  HttpRequestState state{HttpRequestState::Initial};
  std::string body{};
  std::string trace{};
};

Result Fetch(const std::string& url) {
  Result out;
  auto request = HttpRequest::Create(url, HttpMethod::Get, [&out](HttpRequest& r, HttpResponse* resp) {
    out.completed = true;
    out.state = r.state();
    out.trace = r.errorTrace();
    if (resp) out.body = resp->DataAsText();
  });
  request->Send();
  EXPECT_TRUE(PumpHttpUntil([&] { return out.completed; }, 20000)) << url;
  return out;
}

const std::string kPlain = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

TEST(HttpHostileReplyTest, FoldedFirstHeaderOnALaterRequestIsHandledCleanly) {
  // The folded line must come on a request after the first: that is what reached freed memory.
  RawServer raw([](RawExchange& x) {
    if (x.index == 0) return x.Write(kPlain);
    return x.Write("HTTP/1.1 200 OK\r\n folded: value\r\nContent-Length: 2\r\n\r\nok") && false;
  });
  EXPECT_EQ(Fetch(raw.Url("/first")).body, "ok");
  for (int i = 0; i < 3; ++i) {
    Result second = Fetch(raw.Url("/second"));
    EXPECT_TRUE(second.state == HttpRequestState::Finished || second.state == HttpRequestState::Error);
  }
  HttpClient::Instance().CloseIdleConnections();
}

TEST(HttpHostileReplyTest, CollectedBodiesStopAtTheLimit) {
  HttpClient& client = HttpClient::Instance();
  client.SetBodyLimit(1 << 20);
  struct Case {
    const char* name;
    RawServer::Script script;
  };
  const Case cases[] = {
      // A length of 1 TiB must not be reserved before a byte arrives.
      {"huge length", [](RawExchange& x) {
         return x.Write("HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\nabc") && false;
       }},
      // A body without end must not grow the process until the time-out.
      {"endless", [](RawExchange& x) {
         if (!x.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return false;
         const std::string block(64 * 1024, 'x');
         while (x.Write(block)) {
         }
         return false;
       }},
      // An error page counts too.
      {"endless error page", [](RawExchange& x) {
         if (!x.Write("HTTP/1.1 500 Oops\r\nTransfer-Encoding: chunked\r\n\r\n")) return false;
         const std::string chunk = "10000\r\n" + std::string(0x10000, 'e') + "\r\n";
         while (x.Write(chunk)) {
         }
         return false;
       }},
  };
  for (const Case& c : cases) {
    RawServer raw(c.script);
    Result out = Fetch(raw.Url("/big"));
    EXPECT_EQ(out.state, HttpRequestState::Error) << c.name;
    EXPECT_NE(out.trace.find("exceeds the limit of 1048576 bytes"), std::string::npos) << c.name << ": " << out.trace;
  }
  // At the limit exactly it still arrives.
  RawServer exact([](RawExchange& x) {
    return x.Write("HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\n\r\n" + std::string(1 << 20, 'y')) && false;
  });
  EXPECT_EQ(Fetch(exact.Url("/exact")).body.size(), 1u << 20);
  client.SetBodyLimit(HttpClient::kDefaultBodyLimit);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A reply the transport refuses for its headers says so: not "a bad argument" or "out of memory",
// which read as faults of the app itself.
TEST(HttpHostileReplyTest, RefusedHeadersNameTheirCause) {
  struct Case {
    const char* name;
    std::string reply;
    const char* says;
  };
  const Case cases[] = {
      {"folded first header", "HTTP/1.1 200 OK\r\n folded: value\r\nContent-Length: 2\r\n\r\nok", "Malformed"},
      {"giant header", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(300 * 1024, 'a') + "\r\nContent-Length: 2\r\n\r\nok",
       "too large"},
  };
  for (const Case& c : cases) {
    RawServer raw([&c](RawExchange& x) { return x.Write(c.reply) && false; });
    std::string message;
    bool completed = false;
    auto request = HttpRequest::Create(raw.Url("/h"), HttpMethod::Get, [&](HttpRequest& r, HttpResponse*) {
      completed = true;
      message = r.errorMessage() + " | " + r.errorTrace();
    });
    request->Send();
    ASSERT_TRUE(PumpHttpUntil([&] { return completed; }, 20000)) << c.name;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(message.find("bad argument"), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(message.find("Out of memory"), std::string::npos) << c.name << ": " << message;
    HttpClient::Instance().CloseIdleConnections();
  }
}

}  // namespace
}  // namespace quorvel
