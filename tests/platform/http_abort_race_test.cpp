// Send on one thread, Abort on the main thread at the same moment: whichever comes first, an
// aborted request never reaches the server and ends Aborted. Also built with ThreadSanitizer
// (test_http_race), which reports any unguarded access to a request's state.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/http/http.h"
#include "servers/raw_server.h"
#include "support/http_pump.h"

namespace quorvel {
namespace {

TEST(HttpAbortRaceTest, NoAbortedRequestReachesTheServer) {
  RawServer raw([](RawExchange& x) { return x.Write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"); });
  constexpr int kRounds = 40;
  constexpr int kBatch = 500;
  int notAborted = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::shared_ptr<HttpRequest>> batch;
    for (int i = 0; i < kBatch; ++i) batch.push_back(HttpRequest::Create(raw.Url("/r")));
    // The main thread names a request and aborts it at once; the sender, spinning on the name,
    // sends it in the same instant.
    std::atomic<int> turn{-1};
    std::thread sender([&] {
      for (int i = 0; i < kBatch; ++i) {
        while (turn.load() < i) {
        }
        batch[i]->Send();
      }
    });
    for (int i = 0; i < kBatch; ++i) {
      turn.store(i);
      batch[i]->Abort();
    }
    sender.join();
    ASSERT_TRUE(PumpHttpUntil([] { return HttpClient::Instance().pendingCount() == 0; }));
    for (auto& r : batch) notAborted += r->state() != HttpRequestState::Aborted;
  }
  HttpClient::Instance().CloseIdleConnections();
  EXPECT_EQ(raw.RequestCount(), 0u);
  EXPECT_EQ(notAborted, 0);
}

}  // namespace
}  // namespace quorvel
