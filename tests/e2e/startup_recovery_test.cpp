// The real shell and development server with content whose hot-fix application cannot come up:
// after two failed starts the content is rolled back and the packaged application runs. And good
// content as it runs: its timers, its frames and its log file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "support/child_process.h"
#include "platform/image/png_image.h"
#include "support/image_compare.h"
#include "util/file_utils.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kRolledBack = "rolled back to the packaged content";
constexpr std::string_view kPackagedApp = "演示应用已启动：随包版本 (v1)";

class StartupRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", m_work.Path("packaged"), fs::copy_options::recursive);
  }

  // Content version `version` on the server: the demo's update with `hotfix` as its assembly.
  void PublishContent(const std::string& version, const std::string& hotfix) {
    const std::string folder = m_work.Path("content/" + version);
    fs::create_directories(m_work.Path("content"));
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/server/content/2.2.0.1", folder, fs::copy_options::recursive);
    fs::remove(folder + "/version.json.sig");
    fs::copy_file(hotfix, folder + "/Quorvel.bytes", fs::copy_options::overwrite_existing);
    ChildProcess manifest({QUORVEL_PACK_EXE, "manifest", folder});
    ASSERT_EQ(manifest.Wait(30s), 0) << manifest.Stderr();
    m_offered = version;
  }
  static std::string Variant(const std::string& name) { return std::string(QUORVEL_E2E_HOTFIX_DIR) + "/" + name + ".bytes"; }

  // The development server offering m_offered (nothing when it is empty), at `rateKib` KiB/s.
  void StartServer(int rateKib = 0) {
    m_server.reset();
    fs::remove(m_work.Path("port"));
    if (m_offered.empty()) {
      std::ofstream(m_work.Path("updates.json")) << R"({"code":0,"data":[]})";
    } else {
      std::ofstream(m_work.Path("updates.json"))
          << R"({"code":0,"data":[{"updateType":3,"launchType":0,"version":")" << m_offered
          << R"(","resourceUrl":"{server}/)" << m_offered << R"(/version.json"}]})";
    }
    std::vector<std::string> args{QUORVEL_DEVSERVER_EXE, "--updates", m_work.Path("updates.json"), "--content",
                                  m_work.Path("content"), "--port", "0", "--port-file", m_work.Path("port")};
    if (rateKib > 0) args.insert(args.end(), {"--rate", std::to_string(rateKib)});
    m_server = std::make_unique<ChildProcess>(args);
    for (int i = 0; i < 200 && m_work.ReadFile("port").empty(); ++i) std::this_thread::sleep_for(10ms);
    const std::string port = m_work.ReadFile("port");
    ASSERT_FALSE(port.empty()) << m_server->Stderr();
    std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json"))
        << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << port << R"(","showLogFlag":"true"})";
  }

  // One start of the shell, killed (as the system or the student would) when it runs past `limit`;
  // its output and its error log, and its exit code in m_code (-1: killed).
  std::string Run(std::chrono::milliseconds limit = 30s) {
    fs::remove(m_work.Path("storage/log/Error.log"));
    ChildProcess shell({QUORVEL_SHELL_EXE, "--data", m_work.Path("packaged"), "--storage", m_work.Path("storage"),
                        "--yes", "--dev", "--no-color", "--exit-after", "0.5", "--settle-frames", "20", "--watchdog", "2"});
    m_code = shell.Wait(limit);
    return shell.Stdout() + shell.Stderr() + m_work.ReadFile("storage/log/Error.log");
  }
  int m_code{0};

  // True when a folder entry begins with "2.2.0.failed-"; rfind with position 0 tests the start of
  // the name only. The iterator throws if the folder is missing, so call this after a run has
  // created it.
  bool SetAside() const {
    for (const auto& entry : fs::directory_iterator(m_work.Path("storage/archive/Quorvel")))
      if (entry.path().filename().string().rfind("2.2.0.failed-", 0) == 0) return true;
    return false;
  }

  TempFolder m_work;
  // Declared after m_work and so destroyed before it: the server object goes while its folder
  // still exists.
  std::unique_ptr<ChildProcess> m_server;
  std::string m_offered;
};

TEST_F(StartupRecoveryTest, ContentThatCannotStartIsRolledBackAfterTwoStarts) {
  struct Case {
    const char* variant;
    std::chrono::milliseconds limit;  // a hung start is killed, as the system would
  } cases[] = {{"Throws", 30s}, {"Crashes", 30s}, {"Hangs", 30s}};  // a hung start is ended by the watchdog
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    fs::remove_all(m_work.Path("storage"));
    fs::remove_all(m_work.Path("content"));
    PublishContent("2.2.0.1", Variant(c.variant));
    StartServer();
    for (int start = 1; start <= 2; ++start) {
      const std::string out = Run(c.limit);
      EXPECT_EQ(out.find(kRolledBack), std::string::npos) << "start " << start << ":\n" << out;
      EXPECT_NE(m_code, 0) << "a start the hot-fix code failed is no run that went well:\n" << out;
      // (Wait gives -1 for a death by a signal too: the crash ends with one.)
      if (std::string_view(c.variant) != "Crashes") EXPECT_NE(m_code, -1) << "the start ended by itself:\n" << out;
    }
    const std::string third = Run();
    EXPECT_NE(third.find(kRolledBack), std::string::npos) << third;
    EXPECT_NE(third.find(kPackagedApp), std::string::npos) << third;
    EXPECT_TRUE(SetAside());
    // The bad version is not offered again.
    const std::string fourth = Run();
    EXPECT_EQ(fourth.find("LogDownloadStarted: http://127.0.0.1:" + m_work.ReadFile("port") + "/2.2.0.1/Quorvel.bytes"),
              std::string::npos)
        << fourth;
    EXPECT_NE(fourth.find(kPackagedApp), std::string::npos) << fourth;
  }
}

// Thousands of the application's timers end in one pass, its frames keep coming, and its lines
// reach the error log file, one entry each with its stamp and the script's stack.
TEST_F(StartupRecoveryTest, ALessonsTimersEndTogetherAndItsLinesReachTheLogFile) {
  PublishContent("2.2.0.1", Variant("Timers"));
  StartServer();
  const std::string out = Run();
  EXPECT_EQ(m_code, 0) << out;
  const std::string file = m_work.ReadFile("storage/log/Error.log");
  for (const char* line : {" [Error] E/[ClientLog]:timers ended together: 3000\n---",
                           " [Error] E/[ClientLog]:frames forwarded: 10, timers ended: 3000\n---"}) {
    const std::size_t at = file.find(line);
    ASSERT_NE(at, std::string::npos) << line << "\n" << file;
    EXPECT_EQ(file.find(line, at + 1), std::string::npos) << "twice: " << line;
    // The entry starts on its own line with its one stamp, a date and time without spaces; the
    // console time is gone from the text.
    const std::size_t lineStart = file.rfind('\n', at);
    const std::string stamp = file.substr(lineStart == std::string::npos ? 0 : lineStart + 1, at - (lineStart + 1));
    EXPECT_TRUE(stamp.starts_with("20") && stamp.find(' ') == std::string::npos && stamp.find('T') == 10) << stamp;
  }
  EXPECT_NE(file.find("SharedLibary.ClientApp"), std::string::npos) << "the script stack:\n" << file;
}

// The student closing the app, or the system killing it, while a good version starts is no failed
// start, however often it happens.
TEST_F(StartupRecoveryTest, KillsDuringAStartLeaveTheVersionRunnable) {
  PublishContent("2.2.0.1", Variant("Slow"));  // 1.5 s in its Start: time to be killed in
  StartServer();
  const std::string first = Run();  // downloads, and comes up
  ASSERT_NE(first.find("slow application started"), std::string::npos) << first;
  for (int kill = 0; kill < 3; ++kill) {
    // Killed inside its start: Awake has run, the slow first frame is under way.
    ChildProcess shell({QUORVEL_SHELL_EXE, "--data", m_work.Path("packaged"), "--storage", m_work.Path("storage"),
                        "--yes", "--dev", "--no-color", "--exit-after", "0.5", "--settle-frames", "20"});
    bool started = false;
    for (int i = 0; i < 3000 && !started; ++i) {
      started = shell.Stdout().find("slow application started") != std::string::npos;
      if (!started) std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(started) << shell.Stdout();
    shell.Kill();
  }
  const std::string out = Run();
  EXPECT_EQ(out.find(kRolledBack), std::string::npos) << out;
  EXPECT_NE(out.find("slow application started"), std::string::npos) << out;
  EXPECT_EQ(out.find(kPackagedApp), std::string::npos) << out;
  EXPECT_EQ(m_code, 0) << out;
  EXPECT_FALSE(SetAside());
}

// An update to 2.2.0.2 killed after its assembly landed but before its 4 MiB file did, on a device
// that holds 2.2.0.1 complete: whether the server withdrew 2.2.0.2 (no update, its files gone) or
// cannot be reached, the next start runs 2.2.0.1 as it was, not a mix of the two.
TEST_F(StartupRecoveryTest, AnUpdateThatCannotBeFinishedNowLeavesTheLastCompleteVersionRunning) {
  constexpr std::string_view kVersion1 = "演示应用已启动：内容更新版本 (v2)";
  PublishContent("2.2.0.1", std::string(QUORVEL_DEMO_DIR) + "/server/content/2.2.0.1/Quorvel.bytes");
  StartServer();
  ASSERT_NE(Run().find(kVersion1), std::string::npos);
  const std::string installed = m_work.Path("storage/archive/Quorvel/2.2.0");
  const std::string list = m_work.ReadFile("storage/archive/Quorvel/2.2.0/version.json");

  const std::string folder = m_work.Path("content/2.2.0.2");
  PublishContent("2.2.0.2", Variant("Slow"));
  std::ofstream(folder + "/media/intro.bin", std::ios::binary | std::ios::trunc) << std::string(4 << 20, 'x');
  ChildProcess manifest({QUORVEL_PACK_EXE, "manifest", folder});
  ASSERT_EQ(manifest.Wait(30s), 0) << manifest.Stderr();
  StartServer(1024);
  {
    ChildProcess shell({QUORVEL_SHELL_EXE, "--data", m_work.Path("packaged"), "--storage", m_work.Path("storage"),
                        "--yes", "--dev", "--no-color"});
    for (int i = 0; i < 2000 && FileUtils::GenMd5Str(installed + "/Quorvel.bytes") != FileUtils::GenMd5Str(Variant("Slow")); ++i)
      std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(600ms);  // part of the big file on disk, at 1 MiB/s
    shell.Kill();
  }
  ASSERT_EQ(FileUtils::GenMd5Str(installed + "/Quorvel.bytes"), FileUtils::GenMd5Str(Variant("Slow")))
      << "the kill came before the assembly landed";
  ASSERT_TRUE(fs::exists(installed + "/pendingUpdate"));
  ASSERT_NE(m_work.ReadFile("storage/archive/Quorvel/2.2.0/media/intro.bin").substr(0, 1), "x") << "the big file landed too";
  ASSERT_TRUE(fs::exists(m_work.Path("storage/temp/intro.bin")));
  const std::string killed = m_work.Path("killed");
  fs::copy(m_work.Path("storage"), killed, fs::copy_options::recursive);

  for (const char* how : {"withdrawn", "offline"}) {
    SCOPED_TRACE(how);
    fs::remove_all(m_work.Path("storage"));
    fs::copy(killed, m_work.Path("storage"), fs::copy_options::recursive);
    if (std::string_view(how) == "withdrawn") {
      fs::remove_all(folder);
      m_offered.clear();
      StartServer();
    } else {
      m_server.reset();  // the port the package names answers no more
    }
    const std::string out = Run();
    EXPECT_EQ(m_code, 0) << out;
    EXPECT_NE(out.find(kVersion1), std::string::npos) << out;
    EXPECT_EQ(out.find("slow application started"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(installed + "/pendingUpdate"));
    EXPECT_EQ(m_work.ReadFile("storage/archive/Quorvel/2.2.0/serverVersion"), "2.2.0.1");
    EXPECT_EQ(m_work.ReadFile("storage/archive/Quorvel/2.2.0/version.json"), list);
    // A withdrawn version's partial files go; a put-off one's stay for the start that finishes it.
    EXPECT_EQ(fs::exists(m_work.Path("storage/temp/intro.bin")), std::string_view(how) == "offline");
  }
}

TEST_F(StartupRecoveryTest, ASlowFirstFrameIsNotAFailureAndALaterGoodVersionRuns) {
  PublishContent("2.2.0.1", Variant("Slow"));
  StartServer();
  // One start more than the two failures that trigger a rollback: if slow starts counted as
  // failures, the third would show it.
  for (int start = 1; start <= 3; ++start) {
    const std::string out = Run();
    EXPECT_NE(out.find("slow application started"), std::string::npos) << out;
    EXPECT_EQ(out.find(kRolledBack), std::string::npos) << out;
  }
  EXPECT_FALSE(SetAside());

  // A bad version, rolled back; then the server offers a newer, good one.
  fs::remove_all(m_work.Path("storage"));
  PublishContent("2.2.0.2", Variant("Throws"));
  StartServer();
  // Two failing starts, then the one that rolls back.
  for (int start = 1; start <= 3; ++start) (void)Run();
  EXPECT_TRUE(SetAside());
  PublishContent("2.2.0.3", std::string(QUORVEL_DEMO_DIR) + "/server/content/2.2.0.1/Quorvel.bytes");
  StartServer();
  const std::string out = Run();
  EXPECT_NE(out.find("演示应用已启动：内容更新版本 (v2)"), std::string::npos) << out;
}

// The same publishing, of a good application whose lesson uses the widgets beyond the basics: the
// real shell runs it in its window (offscreen) and the lesson's own readback comes in the log.
TEST_F(StartupRecoveryTest, AWidgetLessonRunsInTheWindowOfTheRealShell) {
  if (test::WindowLeaksUnattributable()) GTEST_SKIP() << "a leak-checked build cannot judge the window";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  PublishContent("2.2.0.1", Variant("Widgets"));
  StartServer();
  ChildProcess shell({QUORVEL_SHELL_EXE, "--data", m_work.Path("packaged"), "--storage", m_work.Path("storage"), "--yes", "--dev",
                      "--no-color", "--exit-after", "1", "--window", "--window-size", "1024x768", "--screenshot",
                      m_work.Path("widgets.png")});
  ASSERT_EQ(shell.Wait(60s), 0) << shell.Stdout() << shell.Stderr();
  const std::string out = shell.Stdout() + shell.Stderr();
  // Five rows of 80 fill the view of 400, one spare node; the card's material has its size.
  EXPECT_NE(out.find("widget lesson: rows 第1行,True,True card 200x100:25 button ColorTint:Normal fingers 0"), std::string::npos) << out;
  // Five rows from the top of their view (the spare one clipped), the card with rounded corners, the
  // button in its colour block's green.
  std::optional<Image> frame = ReadPngFile(m_work.Path("widgets.png"));
  ASSERT_TRUE(frame.has_value()) << shell.Stderr();
  EXPECT_TRUE(test::MatchesReference(*frame, "widget_lesson_1024x768"));
}

}  // namespace
}  // namespace quorvel
