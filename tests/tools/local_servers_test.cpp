#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "servers/api_server.h"

namespace quorvel {
namespace {

// A server stopped right after it was made once hung its test for the whole time-out, joining a
// thread still blocked in accept(). Many quick starts and stops must all end.
TEST(LocalServersTest, AnApiServerStoppedAtOnceStops) {
  auto run = std::async(std::launch::async, [] {
    for (int i = 0; i < 300; ++i) {
      ApiServer server;
      server.Stop();
    }
  });
  if (run.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
    ADD_FAILURE() << "ApiServer::Stop hung";
    std::_Exit(1);  // the hung thread cannot be joined
  }
  run.get();
}

}  // namespace
}  // namespace quorvel
