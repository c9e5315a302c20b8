// The real shell behind a CDN edge (Varnish) that keeps the copies of an earlier publish: every
// publish changes the same files in place and writes a new list, which the version check names
// with a query of its own, so the list is fresh while the edge still serves old files. A file that
// fails its checksum must be fetched again past the edge before it counts as failed: each of the
// publishes ends in a hand-over with every file the origin's current one, never a mix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

#include "servers/api_server.h"
#include "servers/content_release.h"
#include "servers/varnish_server.h"
#include "sign_release.h"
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

TEST(StaleEdgeTest, TwentyPublishesBehindAStaleEdgeHandOverNoMix) {
  if (std::string why = VarnishServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  TempFolder work;
  constexpr int kFiles = 20, kChanged = 5, kPublishes = 20;
  ContentRelease release =
      ContentRelease::Make(work.Path("origin"), std::string(QUORVEL_DEMO_DIR) + "/server/content", kFiles, 2048);
  // The origin answers the version check and serves the files; the API address is the edge's too
  // (it passes the check's POST on), so the content is on the API host that a signed list trusts.
  ApiServer origin;
  origin.ServeFolder(work.Path("origin"));
  VarnishServer edge(origin.port());
  fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", work.Path("packaged"), fs::copy_options::recursive);
  std::ofstream(work.Path("packaged/Quorvel/Config/game.json"))
      << R"({"version":"2.2.0","apiUrl":")" << edge.Url("") << R"(","showLogFlag":"true"})";
  std::mt19937 random(7);
  int mixed = 0;
  for (int publish = 1; publish <= kPublishes; ++publish) {
    SCOPED_TRACE(publish);
    if (publish > 1) {
      // The same files change in place each time; the edge keeps what it first saw of them.
      for (int i = 0; i < kChanged; ++i) {
        std::ostringstream name;
        name << "bench/f" << std::setw(5) << std::setfill('0') << i << ".bin";
        std::string bytes(2048, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        std::ofstream(release.folder / name.str(), std::ios::binary | std::ios::trunc) << bytes;
      }
      release = ContentRelease::Relist(release.folder);
    }
    const std::string version = "2.2.0." + std::to_string(publish);
    SignRelease((release.folder / "version.json").string(), version);
    origin.SetReply("/student/version/check",
                 {.body = R"({"code":0,"msg":"ok","data":[{"updateType":3,"launchType":0,"version":")" + version +
                          R"(","resourceUrl":")" + edge.Url("/2.2.0.1/version.json?publish=" + std::to_string(publish)) +
                          R"(","dec":"publish"}]})"});
    const std::string tracePath = work.Path("trace.jsonl");
    fs::remove(tracePath);
    ChildProcess shell({QUORVEL_SHELL_EXE, "--data", work.Path("packaged"), "--storage", work.Path("storage"), "--trace",
                        tracePath, "--exit-after", "0", "--no-color", "--yes", "--retries", "1"});
    const int code = shell.Wait(60s);
    const ShellTrace trace = ShellTrace::Read(tracePath);
    EXPECT_EQ(code, 0) << shell.Stdout() << shell.Stderr();
    if (!trace.Has("handover")) {
      ADD_FAILURE() << "no hand-over";
      continue;
    }
    const fs::path local = work.Path("storage/archive/Quorvel/2.2.0");
    bool mix = false;
    for (const auto& entry : fs::recursive_directory_iterator(release.folder)) {
      if (!entry.is_regular_file() || entry.path().filename().string().starts_with("version.json")) continue;
      const fs::path rel = fs::relative(entry.path(), release.folder);
      const fs::path read = fs::exists(local / rel) ? local / rel : work.Path("packaged/Quorvel/Android") / rel;
      if (Slurp(read) != Slurp(entry.path())) {
        ADD_FAILURE() << "handed over with an old " << rel;
        mix = true;
      }
    }
    mixed += mix ? 1 : 0;
    EXPECT_EQ(Slurp(local / "serverVersion"), version);
  }
  EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace quorvel
