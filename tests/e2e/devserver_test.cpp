// The development server as an author runs it: what it refuses, and that slow or greedy clients
// neither starve the others nor hold up a stop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "servers/free_port.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// A connection to the server's port, or -1.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<std::uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0) {
    ::close(fd);
    return -1;
  }
  timeval wait{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  return fd;
}

// Sends a whole request and gives the answer's status line ("" when none came within 10 s).
std::string StatusLine(int port, const std::string& request) {
  const int fd = Connect(port);
  if (fd < 0) return "";
  (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; answer.find("\r\n") == std::string::npos && (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return answer.substr(0, answer.find("\r\n"));
}

class DevServerTest : public ::testing::Test {
 protected:
  DevServerTest() {
    std::filesystem::create_directories(m_work.Path("content"));
    std::ofstream(m_work.Path("content/a.txt")) << "hello";
    WriteUpdates(R"({"code":0,"msg":"ok","requestId":"t","data":[]})");
  }
  void WriteUpdates(const std::string& text) { std::ofstream(m_work.Path("updates.json")) << text; }
  std::unique_ptr<ChildProcess> Start(int port) {
    return std::make_unique<ChildProcess>(std::vector<std::string>{QUORVEL_DEVSERVER_EXE, "--updates", m_work.Path("updates.json"),
                                                                   "--content", m_work.Path("content"), "--port", std::to_string(port)});
  }
  static std::string Check(int port) {
    return StatusLine(port, "POST /student/version/check HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
  }

  TempFolder m_work;
};

// A broken updates file would read as "no update" in the shell: refused at start, and at a reload
// the last good one stays on offer.
TEST_F(DevServerTest, AMalformedUpdatesFileIsRefusedAndTheLastGoodOneKept) {
  WriteUpdates(R"({"code":0,"data":[)");
  auto refused = Start(0);
  EXPECT_EQ(refused->Wait(20s), 1);
  EXPECT_NE(refused->Stderr().find("is not a version reply"), std::string::npos) << refused->Stderr();

  WriteUpdates(R"({"code":0,"msg":"ok","requestId":"good","data":[]})");
  const int port = FreeLoopbackPort();
  auto server = Start(port);
  ASSERT_TRUE(WaitUntilAccepting(port, 20s)) << server->Stderr();
  std::this_thread::sleep_for(1100ms);  // a change stamp the server can tell from the first
  WriteUpdates("not json");
  for (int i = 0; i < 100 && server->Stderr().find("still offering the last good one") == std::string::npos; ++i)
    std::this_thread::sleep_for(50ms);
  EXPECT_NE(server->Stderr().find("still offering the last good one"), std::string::npos) << server->Stderr();
  EXPECT_EQ(Check(port), "HTTP/1.1 200 OK");
}

// A second server on a port in use says so and ends, instead of taking half of the requests.
TEST_F(DevServerTest, ASecondServerOnTheSamePortIsRefused) {
  const int port = FreeLoopbackPort();
  auto first = Start(port);
  ASSERT_TRUE(WaitUntilAccepting(port, 20s)) << first->Stderr();
  auto second = Start(port);
  EXPECT_EQ(second->Wait(20s), 1);
  EXPECT_NE(second->Stderr().find(std::to_string(port)), std::string::npos) << second->Stderr();
  EXPECT_TRUE(first->running());
}

// Clients that send a byte now and then, and one that posts a huge body: the others are still
// answered, and a stop is not held up by them.
TEST_F(DevServerTest, SlowAndGreedyClientsNeitherStarveOthersNorHoldAStop) {
  const int port = FreeLoopbackPort();
  auto server = Start(port);
  ASSERT_TRUE(WaitUntilAccepting(port, 20s)) << server->Stderr();
  std::vector<int> slow;
  for (int i = 0; i < 24; ++i)
    if (const int fd = Connect(port); fd >= 0) {
      (void)::send(fd, "G", 1, MSG_NOSIGNAL);
      slow.push_back(fd);
    }
  // A byte every 3 s from each, as long as the test runs.
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    for (int round = 0; round < 10 && !done; ++round) {
      for (int i = 0; i < 30 && !done; ++i) std::this_thread::sleep_for(100ms);
      for (int fd : slow) (void)::send(fd, "E", 1, MSG_NOSIGNAL);
    }
  });
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(StatusLine(port, "GET /a.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"), "HTTP/1.1 200 OK");
  EXPECT_EQ(StatusLine(port, "POST /student/version/check HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n"),
            "HTTP/1.1 413 Payload Too Large");
  server->Terminate();
  EXPECT_EQ(server->Wait(20s), 0) << server->Stderr();
  done = true;
  trickle.join();
  for (int fd : slow) ::close(fd);
}

}  // namespace
}  // namespace quorvel
