// The real shell with content mirrors in game.json: the list's host fails (resets) or stalls on
// content files, and the update goes on from the mirror, in the same run, with no retry round. The
// good mirror speaks https: signed content comes from https or the API host only, so a plain-http
// mirror on another host is left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "servers/fault_server.h"
#include "servers/free_port.h"
#include "servers/nginx_server.h"
#include "servers/test_certificate.h"
#include "support/child_process.h"
#include "support/shell_trace.h"
#include "support/temp_folder.h"
#include "util/file_utils.h"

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

TEST(MirrorTest, AFailingOrStallingHostHandsTheRestToTheNextHost) {
  const std::string content = std::string(QUORVEL_DEMO_DIR) + "/server/content";
  FaultServer primary(content, Slurp(std::string(QUORVEL_SOURCE_DIR) + "/demo/server/updates.json"));
  primary.stallFor = 60s;
  TempFolder tls;
  const TestCertificate cert = TestCertificate::Create(tls.Path(""));
  NginxServer mirror(content, {.certificateFile = cert.certificateFile, .keyFile = cert.keyFile});
  const int nobody = FreeLoopbackPort();  // a mirror that is down comes first
  struct Row {
    const char* name;
    NetFault fault;
  } rows[] = {{"reset", NetFault::Reset}, {"stall", NetFault::Stall}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder work;
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", work.Path("packaged"), fs::copy_options::recursive);
    std::ofstream(work.Path("packaged/Quorvel/Config/game.json"))
        << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << primary.port()
        << R"(","showLogFlag":"true","contentMirrors":["https://127.0.0.1:)" << nobody << R"(", "not a host", ")"
        << mirror.Url("") << R"("]})";
    primary.ClearFaults();
    for (const char* path : {"/2.2.0.1/media/intro.bin", "/2.2.0.1/Quorvel.bytes", "/2.2.0.1/lessons/unit1.json"})
      primary.SetFault(path, row.fault);
    const std::string tracePath = work.Path("trace.jsonl");
    ChildProcess shell({QUORVEL_SHELL_EXE, "--data", work.Path("packaged"), "--storage", work.Path("storage"), "--trace",
                        tracePath, "--exit-after", "0", "--no-color", "--yes", "--retries", "0", "--ca-file",
                        cert.certificateFile});
    const int code = shell.Wait(90s);
    EXPECT_EQ(code, 0) << shell.Stdout() << shell.Stderr();
    const ShellTrace trace = ShellTrace::Read(tracePath);
    EXPECT_TRUE(trace.Has("handover"));
    EXPECT_FALSE(trace.Has("prompt", "下载文件失败"));
    const fs::path server = content + "/2.2.0.1";
    const fs::path local = work.Path("storage/archive/Quorvel/2.2.0");
    for (const auto& entry : fs::recursive_directory_iterator(server)) {
      if (!entry.is_regular_file() || entry.path().filename().string().starts_with("version.json")) continue;
      const fs::path rel = fs::relative(entry.path(), server);
      const fs::path read = fs::exists(local / rel) ? local / rel : work.Path("packaged/Quorvel/Android") / rel;
      EXPECT_EQ(FileUtils::GenMd5Str(read.string()), FileUtils::GenMd5Str(entry.path().string())) << rel;
    }
  }
}

}  // namespace
}  // namespace quorvel
