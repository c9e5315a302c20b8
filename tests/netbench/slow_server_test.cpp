// The real shell against servers that take a connection and then keep the student waiting: an API
// server that never answers, a list or a content file that stalls after its headers. The shell
// must say on the loading line that the network is slow and what it waits for, and must give up
// on the version check in seconds rather than at the HTTP client's whole-exchange time-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "servers/fault_server.h"
#include "servers/silent_listener.h"
#include "support/child_process.h"
#include "support/shell_trace.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Row {
  const char* name;
  const char* stalledPath;  // null: the API port is a listener that never answers
  const char* slowText;     // what the loading line says while it waits
  bool handsOver;           // the run ends by itself with the app on the content it has
};
// A failed check means no update: the app runs on what it has. A stalled list or file is retried
// under --yes, so the run is stopped once the line has been seen (the list's second try included).
const Row kRows[] = {
    {"check never answered", nullptr, "网络较慢…正在检查更新", true},
    {"list stalled", "/2.2.0.1/version.json", "网络较慢…正在获取文件列表（第 2 次尝试）", false},
    {"file stalled", "/2.2.0.1/media/intro.bin", "网络较慢…正在下载文件", false},
};

TEST(SlowServerTest, TheLoadingLineSaysTheNetworkIsSlowAndTheCheckGivesUpInSeconds) {
  const std::string content = std::string(QUORVEL_DEMO_DIR) + "/server/content";
  FaultServer server(content, Slurp(std::string(QUORVEL_SOURCE_DIR) + "/demo/server/updates.json"));
  server.stallFor = 60s;
  SilentListener silent;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    TempFolder work;
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", work.Path("packaged"), fs::copy_options::recursive);
    const int apiPort = row.stalledPath ? server.port() : silent.port();
    std::ofstream(work.Path("packaged/Quorvel/Config/game.json"))
        << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << apiPort << R"(","showLogFlag":"true"})";
    server.ClearFaults();
    if (row.stalledPath) server.SetFault(row.stalledPath, NetFault::Stall);
    const std::string tracePath = work.Path("trace.jsonl");
    ChildProcess shell({QUORVEL_SHELL_EXE, "--data", work.Path("packaged"), "--storage", work.Path("storage"), "--trace",
                        tracePath, "--exit-after", "0.2", "--no-color", "--yes"});
    // Well inside the client's 60 s whole-exchange time-out, which the check used to wait for.
    const auto deadline = std::chrono::steady_clock::now() + 40s;
    bool seen = false;
    while (std::chrono::steady_clock::now() < deadline && shell.running()) {
      seen = ShellTrace::Read(tracePath).Has("loading", row.slowText);
      if (seen && !row.handsOver) break;
      std::this_thread::sleep_for(100ms);
    }
    if (!row.handsOver) shell.Terminate();
    const int code = shell.Wait(10s);
    const ShellTrace trace = ShellTrace::Read(tracePath);
    EXPECT_TRUE(trace.Has("loading", row.slowText)) << Slurp(tracePath) << shell.Stdout() << shell.Stderr();
    if (row.handsOver) {
      EXPECT_EQ(code, 0) << shell.Stdout() << shell.Stderr();
      EXPECT_TRUE(trace.Has("handover")) << Slurp(tracePath);
      EXPECT_FALSE(trace.Has("prompt")) << "a check that got no answer offers no update";
    }
  }
}

}  // namespace
}  // namespace quorvel
