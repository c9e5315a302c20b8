// The real shell on a student's link: the client and nginx in network namespaces of their own,
// with the link's delay, jitter, bandwidth, loss and outages between them. Each run must converge
// to the server's files byte for byte under --yes, with no one at the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "servers/content_release.h"
#include "servers/net_link.h"
#include "servers/nginx_server.h"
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

struct Row {
  const char* profile;
  int files;
  std::int64_t size;
};
// A few hundred small files over good 4G; a flapping link with enough bytes to cross an outage.
const Row kRows[] = {
    {"good-4g", 300, 4 << 10},
    {"flapping", 300, 32 << 10},
};

TEST(LinkProfileTest, TheShellConvergesByteForByteOnEachLink) {
  if (std::string why = NetLink::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.profile);
    TempFolder work;
    const ContentRelease release = ContentRelease::Make(work.Path("server"), std::string(QUORVEL_DEMO_DIR) + "/server/content",
                                                        row.files, row.size);
    SignRelease((release.folder / "version.json").string(), ContentRelease::kVersion);
    NetLink link(LinkProfileNamed(row.profile));
    NginxServer nginx(work.Path("server"), {.serverDirectives = release.checkDirectives,
                                            .netns = link.serverNamespace(),
                                            .listenAddress = NetLink::kServerAddress});
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", work.Path("packaged"), fs::copy_options::recursive);
    std::ofstream(work.Path("packaged/Quorvel/Config/game.json"))
        << R"({"version":"2.2.0","apiUrl":")" << nginx.Url("") << R"(","showLogFlag":"true"})";
    const std::string tracePath = work.Path("trace.jsonl");
    ChildProcess shell(link.InClient({QUORVEL_SHELL_EXE, "--data", work.Path("packaged"), "--storage",
                                      work.Path("storage"), "--trace", tracePath, "--exit-after", "0.2", "--no-color",
                                      "--yes"}));
    const int code = shell.Wait(240s);
    const ShellTrace trace = ShellTrace::Read(tracePath);
    ASSERT_EQ(code, 0) << shell.Stdout() << shell.Stderr();
    EXPECT_TRUE(trace.Has("handover"));
    const fs::path local = work.Path("storage/archive/Quorvel/2.2.0");
    for (const auto& entry : fs::recursive_directory_iterator(release.folder)) {
      if (!entry.is_regular_file() || entry.path().filename().string().starts_with("version.json")) continue;
      // A file the package already holds at the list's checksum is not fetched.
      const fs::path rel = fs::relative(entry.path(), release.folder);
      const fs::path read = fs::exists(local / rel) ? local / rel : work.Path("packaged/Quorvel/Android") / rel;
      EXPECT_EQ(Slurp(read), Slurp(entry.path())) << rel;
    }
    EXPECT_EQ(Slurp(local / "serverVersion"), ContentRelease::kVersion);
  }
}

}  // namespace
}  // namespace quorvel
