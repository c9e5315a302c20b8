// The real shell against a server that misbehaves at one stage of the update at a time. Each row
// states what the shell shows, then checks that nothing broken was handed over or kept, that
// nothing lies outside the content and temporary folders, that a partial file is a true prefix of
// the server's file (what resuming needs), and that a later run without the fault converges to
// the server's files.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "launch/content_signature.h"
#include "platform/json/json.h"
#include "servers/fault_server.h"
#include "servers/free_port.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "util/file_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Shown {
  Handover,       // the update completes and the app runs
  OldContent,     // no update is offered: the app runs on what it has
  FailedPrompt,   // "下载文件失败，请点击重试！", answered with 取消
  StillGoing,     // slow but moving: still downloading when the student leaves (the shell is killed)
};

const char* ShownName(Shown s) {
  switch (s) {
    case Shown::Handover: return "handover";
    case Shown::OldContent: return "old content";
    case Shown::FailedPrompt: return "failed prompt";
    case Shown::StillGoing: return "still going";
  }
  return "?";
}

struct Stage {
  const char* name;
  const char* path;
};
const Stage kStages[] = {
    {"version check", "/student/version/check"},
    {"list download", "/2.2.0.1/version.json"},
    {"content file", "/2.2.0.1/media/intro.bin"},
    {"hot-fix assembly", "/2.2.0.1/Quorvel.bytes"},
    {"list signature", "/2.2.0.1/version.json.sig"},
};

struct Row {
  NetFault fault;
  Shown versionCheck, list, content, assembly;  // what each stage's fault leads to (the signature's as the list's)
};
// A failed version check is no update; a failed download of the list or of a file is the
// failure prompt. Faults the transport absorbs still complete: no length, surplus bytes past the
// announced length (never read), a slow but steady small body, Range faults when nothing is
// resumed. libcurl refuses a reply whose first header line is folded. A download that trickles
// lives on (only a stalled one times out): the 4 MiB file is still coming when the student leaves,
// and the next run resumes it. A content file's endless bytes are cut at its declared size, the
// list's at the limit for downloads without one.
constexpr Shown H = Shown::Handover, O = Shown::OldContent, F = Shown::FailedPrompt, S = Shown::StillGoing;
const Row kRows[] = {
    {NetFault::Refuse, O, F, F, F},
    {NetFault::Reset, O, F, F, F},
    {NetFault::Stall, O, F, F, F},
    {NetFault::Trickle, H, H, S, H},
    {NetFault::IgnoreRange, H, H, H, H},
    {NetFault::BadContentRange, H, H, F, H},
    {NetFault::ClientError, O, F, F, F},
    {NetFault::ServerError, O, F, F, F},
    {NetFault::NoLength, H, H, H, H},
    {NetFault::LongerBody, H, H, H, H},
    {NetFault::Endless, O, F, F, F},
    {NetFault::FoldedHeader, O, F, F, F},
    {NetFault::RedirectLoop, O, F, F, F},
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the real shell over a work folder (its packaged files and storage) and reads its trace.
class ShellRunTest : public ::testing::Test {
 protected:
  static std::string ServerContent() { return std::string(QUORVEL_DEMO_DIR) + "/server/content"; }

  struct Run {
    int code{-1};
    std::string out;
    std::vector<JsonValue> trace;
    bool Has(std::string_view event, std::string_view textPart = {}) const {
      for (const JsonValue& e : trace)
        if (e.GetString("event") == std::string(event) && e.GetString("text").value_or("").find(textPart) != std::string::npos)
          return true;
      return false;
    }
  };

  Run Shell(const TempFolder& work, const std::vector<std::string>& extra, std::chrono::milliseconds wait = 90s) {
    const std::string trace = work.Path("trace.jsonl");
    fs::remove(trace);
    std::vector<std::string> args{QUORVEL_SHELL_EXE, "--data", work.Path("packaged"), "--storage", work.Path("storage"),
                                  "--trace", trace, "--exit-after", "0.2", "--no-color", "--http-timeout", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    ChildProcess shell(args);
    Run run;
    run.code = shell.Wait(wait);
    run.out = shell.Stdout() + shell.Stderr();
    std::istringstream lines(Slurp(trace));
    for (std::string line; std::getline(lines, line);)
      if (auto event = JsonValue::Parse(line)) run.trace.push_back(*event);
    return run;
  }

  // A work folder with the demo's packaged files, configured for the API server on `port`.
  static void Configure(const TempFolder& work, int port) {
    if (!fs::exists(work.Path("packaged")))
      fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", work.Path("packaged"), fs::copy_options::recursive);
    std::ofstream(work.Path("packaged/Quorvel/Config/game.json"))
        << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << port << R"(","showLogFlag":"true"})";
  }
};

class FaultMatrixTest : public ShellRunTest, public ::testing::WithParamInterface<int> {
 protected:
  static Shown Outcome(const Run& run) {
    if (run.Has("prompt", "下载文件失败")) return Shown::FailedPrompt;
    if (run.code == -1 && run.Has("prompt") && !run.Has("handover")) return Shown::StillGoing;
    if (!run.Has("prompt")) return Shown::OldContent;
    return Shown::Handover;
  }

  // Nothing broken handed over, nothing outside the two folders, partial files true prefixes.
  static void ExpectSoundStorage(const TempFolder& work, const std::string& row) {
    const fs::path server = ServerContent() + "/2.2.0.1";
    const fs::path storage = work.Path("storage");
    for (const auto& entry : fs::recursive_directory_iterator(storage)) {
      if (!entry.is_regular_file()) continue;
      const fs::path rel = fs::relative(entry.path(), storage);
      const std::string top = rel.begin()->string();
      EXPECT_TRUE(top == "archive" || top == "temp" || top == "log" || top == "prefs.json" || top == "HTTPCache" ||
                top == "hotfix_start.json")
          << row << ": written outside the content folder: " << rel;
      // The last complete version's records and files, kept until the update completes.
      if (rel.string().starts_with("archive/Quorvel/2.2.0.previous/")) continue;
      if (top == "archive") {
        const fs::path name = fs::relative(entry.path(), storage / "archive/Quorvel/2.2.0");
        if (name == "version.json" || name == "serverVersion" || name == "version.journal" || name == "pendingUpdate" ||
            name == "installedList")
          continue;
        ASSERT_TRUE(fs::exists(server / name)) << row << ": not a server file: " << rel;
        EXPECT_EQ(Slurp(entry.path()), Slurp(server / name)) << row << ": a broken file was kept: " << rel;
      }
      if (top == "temp" && entry.path().filename() == "intro.bin") {
        const std::string partial = Slurp(entry.path()), full = Slurp(server / "media/intro.bin");
        EXPECT_LE(partial.size(), full.size()) << row;
        EXPECT_EQ(partial, full.substr(0, partial.size())) << row << ": the partial file is not a prefix";
      }
    }
  }

  static void ExpectConverged(const TempFolder& work, const std::string& row) {
    const fs::path server = ServerContent() + "/2.2.0.1";
    const fs::path local = work.Path("storage/archive/Quorvel/2.2.0");
    const fs::path packaged = work.Path("packaged/Quorvel/Android");
    for (const auto& entry : fs::recursive_directory_iterator(server)) {
      if (!entry.is_regular_file() || entry.path().filename().string().starts_with("version.json")) continue;
      const fs::path rel = fs::relative(entry.path(), server);
      const fs::path read = fs::exists(local / rel) ? local / rel : packaged / rel;
      EXPECT_EQ(FileUtils::GenMd5Str(entry.path().string()), FileUtils::GenMd5Str(read.string())) << row << ": " << rel;
    }
    EXPECT_EQ(Slurp(local / "serverVersion"), "2.2.0.1") << row;
    for (const auto& left : fs::directory_iterator(work.Path("storage/temp"))) ADD_FAILURE() << row << ": left in temp: " << left.path();
  }
};

TEST_P(FaultMatrixTest, EachFaultEndsAsStatedAndALaterRunConverges) {
  const Stage& stage = kStages[GetParam()];
  const std::string updates = Slurp(std::string(QUORVEL_SOURCE_DIR) + "/demo/server/updates.json");
  FaultServer server(ServerContent(), updates);
  server.stallFor = 4s;
  for (const Row& row : kRows) {
    const std::string name = std::string(stage.name) + " / " + NetFaultName(row.fault);
    const Shown expected = std::array{row.versionCheck, row.list, row.content, row.assembly, row.list}[GetParam()];
    TempFolder work;
    // A refused version check is a port nobody listens on; later stages reset the connection.
    const bool closedPort = row.fault == NetFault::Refuse && GetParam() == 0;
    Configure(work, closedPort ? FreeLoopbackPort() : server.port());
    const bool rangeFault = row.fault == NetFault::IgnoreRange || row.fault == NetFault::BadContentRange;
    if (rangeFault && GetParam() == 2) {
      // Range faults need a partial file to resume: a cut-off run leaves one.
      server.SetFault(stage.path, NetFault::Reset);
      (void)Shell(work, {"--answers", "1,2"});
    }
    server.ClearFaults();
    if (!closedPort) server.SetFault(stage.path, row.fault);
    const Run faulty = Shell(work, {"--answers", "1,2"}, expected == Shown::StillGoing ? 6s : 90s);
    if (expected != Shown::StillGoing) {
      EXPECT_TRUE(faulty.code == 0 || faulty.code == 1) << name << ": exit " << faulty.code << "\n" << faulty.out;
    }
    EXPECT_EQ(ShownName(Outcome(faulty)), std::string(ShownName(expected))) << name << "\n" << faulty.out;
    ExpectSoundStorage(work, name);

    server.ClearFaults();
    Configure(work, server.port());
    const Run clean = Shell(work, {"--yes"});
    EXPECT_EQ(clean.code, 0) << name << " (fault-free run)\n" << clean.out;
    EXPECT_TRUE(clean.Has("handover")) << name << " (fault-free run)\n" << clean.out;
    ExpectConverged(work, name);
  }
}

std::string StageName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"VersionCheck", "ListDownload", "ContentFile", "HotFixAssembly", "ListSignature"};
  return kNames[info.param];
}
INSTANTIATE_TEST_SUITE_P(Stages, FaultMatrixTest, ::testing::Range(0, 5), StageName);

// A list that names one file outside the content folder, or whose sizes add up past what any
// device holds, is refused whole where it is read: each start shows the failure prompt at the list
// stage (never the content prompt, never the storage prompt), and nothing is left pending to fail
// again at the next start.
TEST_F(ShellRunTest, AHostileListIsRefusedAtTheListStageEveryStart) {
  struct Case {
    const char* what;
    const char* entries;  // added to the demo's list
    const char* says;
    int starts;
  };
  const Case cases[] = {
      {"unsafe name", R"(,{"name":"../escape.txt","md5":"0CC175B9C0F1B6A831C399E269772661","size":1})",
       "refused a resource list whose entry name leaves the content folder: ../escape.txt", 3},
      {"sizes past any device",
       R"(,{"name":"huge1.bin","md5":"0CC175B9C0F1B6A831C399E269772661","size":4611686018427387904})"
       R"(,{"name":"huge2.bin","md5":"0CC175B9C0F1B6A831C399E269772661","size":4611686018427387904})",
       "refused a resource list whose sizes add up to more than 1 TiB", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder content;
    fs::copy(ServerContent(), content.path(), fs::copy_options::recursive);
    const std::string listPath = content.Path("2.2.0.1/version.json");
    std::string list = Slurp(listPath);
    ASSERT_EQ(list.back(), ']');
    list.insert(list.size() - 1, c.entries);
    std::ofstream(listPath, std::ios::binary | std::ios::trunc) << list;
    for (const char* file : {"escape.txt", "2.2.0.1/huge1.bin", "2.2.0.1/huge2.bin"}) std::ofstream(content.Path(file)) << "a";
    // Signed again, so the list passes its signature and is refused for what it says alone.
    if (!std::string_view(QUORVEL_CONTENT_SIGNING_KEY_FILE).empty()) {
      std::ifstream in(QUORVEL_CONTENT_SIGNING_KEY_FILE);
      const std::string key(std::istreambuf_iterator<char>(in), {});
      ContentSignature::Sign(listPath, key, {.version = "2.2.0.1"});
    }
    FaultServer server(content.path(), Slurp(std::string(QUORVEL_SOURCE_DIR) + "/demo/server/updates.json"));
    TempFolder work;
    Configure(work, server.port());
    for (int start = 1; start <= c.starts; ++start) {
      const Run run = Shell(work, {"--answers", "1,2"});  // retry the failure prompt once, then leave
      const std::string when = "start " + std::to_string(start) + "\n" + run.out;
      EXPECT_TRUE(run.code == 0 || run.code == 1) << when;
      EXPECT_TRUE(run.Has("prompt", "下载文件失败")) << when;
      EXPECT_NE(run.out.find(c.says), std::string::npos) << when;
      EXPECT_FALSE(run.Has("prompt", "发现新版本")) << when;
      EXPECT_FALSE(run.Has("prompt", "存储空间不足")) << when;
      EXPECT_FALSE(run.Has("handover")) << when;
      EXPECT_FALSE(fs::exists(work.Path("storage/archive/Quorvel/2.2.0/pendingUpdate"))) << when;
    }
    EXPECT_FALSE(fs::exists(work.Path("storage/archive/Quorvel/escape.txt")));
    EXPECT_FALSE(fs::exists(work.Path("storage/temp/escape.txt")));
  }
}

}  // namespace
}  // namespace quorvel
