// What a hot-fix author is shown of an error: the managed stack with file:line when the symbols
// ship (development builds only), and the banner over the lesson for an uncaught exception or a
// failed build, through the headless GUI.
#include "hotfix/error_banner.h"

#include <gtest/gtest.h>

#include "hot_fix_env.h"
#include "hotfix/client_app.h"
#include "preview/headless_gui.h"
#include "timer/timer_manager.h"

namespace quorvel {
namespace {

using test::HotFixEnv;
using Kind = HeadlessGui::Command::Kind;

std::string ThrownStack(HotFixEnv& env) {
  try {
    env.Call("SharedLibary.Faults", "Throw");
  } catch (const ScriptError& e) {
    return std::string(e.what()) + "|" + e.StackTrace();
  }
  return "(nothing thrown)";
}

// Lines come from the symbols beside the assembly; a release build does not read them, and a
// file that is not symbols is refused with a warning instead of reaching the symbol reader.
TEST(HotFixSymbolsTest, StacksCarryFileAndLineInDevelopmentBuildsWithSymbols) {
  struct Case {
    const char* what;
    bool development;
    const char* symbols;  // "shipped", "none", "garbage"
    bool lines;
  } cases[] = {
      {"development, symbols shipped", true, "shipped", true},
      {"release, symbols shipped", false, "shipped", false},
      {"development, no symbols", true, "none", false},
      {"development, not symbols", true, "garbage", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HotFixEnv env;
    env.engine.log().setDevelopmentBuild(c.development);
    env.PlaceDownloaded();
    const std::string symbols = env.DownloadedPath() + ".mdb";
    if (std::string_view(c.symbols) == "shipped")
      test::WriteBinary(symbols, test::ReadBinary(test::TestAssembly("Downloaded", ".bytes.mdb")));
    if (std::string_view(c.symbols) == "garbage")  // the assembly itself: decrypts, but is no symbol file
      test::WriteBinary(symbols, test::ReadBinary(test::TestAssembly("Downloaded", ".bytes")));
    env.loader->Init();
    const std::string stack = ThrownStack(env);
    EXPECT_NE(stack.find("SharedLibary.Faults.Fail"), std::string::npos) << "[" << stack << "]";
    EXPECT_EQ(stack.find("HotFixTests.cs:") != std::string::npos, c.lines) << stack;
    EXPECT_EQ(env.logs.Count(LogType::Warning, "are not debug symbols") == 1, std::string_view(c.symbols) == "garbage");
  }
}

TEST(ErrorBannerTest, ReportsManagedFramesShortAndLeavesHostFaultsOut) {
  struct Case {
    const char* what;
    std::string text, stack;
    std::optional<std::string> title;
    std::vector<std::string> frames;
  } cases[] = {
      {"a hook's exception, with symbols",
       "System.InvalidOperationException: update broke",
       "  at SharedLibary.ClientApp.Update () [0x00024] in /home/a/lesson/ClientApp.cs:18 \nat quorvel::ClientApp.onFrame (node 'ClientApp')",
       "System.InvalidOperationException: update broke",
       {"ClientApp.Update  ClientApp.cs:18"}},
      {"a handler's exception logged by the host, a lambda among its frames",
       "FAULT/[ClientLog]:1/2/2027 12:29:44 AM:System.NullReferenceException: Object reference not set",
       "  at SharedLibary.ClientApp.Submit () [0x00003] in /tmp/l/ClientApp.cs:16 \n"
       "  at SharedLibary.ClientApp.<Start>m__0 (Quorvel.TimeLine line) [0x00001] in /tmp/l/ClientApp.cs:11 \n"
       "  at (wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr) [0x00020] in <a>:0\n"
       "  at SharedLibary.A.B () [0x0] in /x/A.cs:1\n  at SharedLibary.A.C () [0x0] in /x/A.cs:2",
       "System.NullReferenceException: Object reference not set",
       {"ClientApp.Submit  ClientApp.cs:16", "ClientApp.Start (lambda)  ClientApp.cs:11", "A.B  A.cs:1"}},
      {"no symbols: no line to show",
       "System.Exception: x", "  at SharedLibary.ClientApp.Submit () [0x00016] in <8e79aa>:0", "System.Exception: x",
       {"ClientApp.Submit"}},
      {"hot-fix code logging what it caught: the exception's own stack, not the logging call's",
       "FAULT/[ClientLog]:1/2/2027 12:29:44 AM:System.Exception: caught\n  at SharedLibary.Lesson.Load () [0x0] in /l/Lesson.cs:7"
       "\n-----------------------------------------------------------\n  at SharedLibary.Lesson.Report () [0x0] in /l/Lesson.cs:30",
       "", "System.Exception: caught", {"Lesson.Load  Lesson.cs:7"}},
      {"a fault of the shell's own", "FAULT/[ClientLog]:1/2/2027 12:29:44 AM:std::runtime_error: disk full", "", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<ErrorBanner::Report> report = ErrorBanner::FromLog(c.text, c.stack);
    ASSERT_EQ(report.has_value(), c.title.has_value());
    if (!report) continue;
    EXPECT_EQ(report->title, *c.title);
    EXPECT_EQ(report->frames, c.frames);
  }
}

class ErrorBannerGuiTest : public ::testing::Test {
 protected:
  void Frame() { env.engine.Step(1.0 / 60); }
  std::vector<std::string> Labels() const { return gui.Labels(); }
  bool Shows(std::string_view part) const {
    for (const std::string& label : gui.Labels())
      if (label.find(part) != std::string::npos) return true;
    return false;
  }

  HotFixEnv env;
  HeadlessGui gui{env.engine};
  ErrorBanner& banner = env.engine.CreateNode("ErrorBanner").AddComponent<ErrorBanner>();
};

// A handler of the hot-fix code throws: the banner shows the first exception until dismissed, and
// counts those that follow it.
TEST_F(ErrorBannerGuiTest, AnUncaughtHandlerExceptionShowsUntilDismissed) {
  env.engine.log().setDevelopmentBuild(true);
  env.PlaceDownloaded();
  test::WriteBinary(env.DownloadedPath() + ".mdb", test::ReadBinary(test::TestAssembly("Downloaded", ".bytes.mdb")));
  env.loader->Init();
  ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
  ASSERT_NE(ClientApp::Singleton(), nullptr);  // it runs the timers
  Frame();
  EXPECT_TRUE(Labels().empty());

  // A timer's callback into hot-fix code that throws: the host catches and logs it.
  TimerManager::RegisterMsec(10, [this](TimeLine&) { env.Call("SharedLibary.Faults", "Throw"); });
  env.engine.Step(1.0);
  env.engine.Step(1.0);
  ASSERT_TRUE(banner.exception().has_value()) << env.logs.entries().back().text;
  EXPECT_TRUE(Shows("程序异常"));
  EXPECT_TRUE(Shows("System.InvalidOperationException: thrown on purpose"));
  EXPECT_TRUE(Shows("at Faults.Fail  HotFixTests.cs:"));
  EXPECT_NE(gui.Find(Kind::Box, ""), nullptr);

  env.engine.log().Write(LogType::Exception, "System.Exception: later", "  at SharedLibary.X.Y () [0x0] in /a/X.cs:3");
  Frame();
  EXPECT_TRUE(Shows("之后又有 1 个"));
  EXPECT_TRUE(Shows("thrown on purpose"));  // the first stays: it is the cause

  gui.PressButton("关闭");
  Frame();
  Frame();
  EXPECT_FALSE(banner.exception().has_value());
  EXPECT_TRUE(Labels().empty());
}

TEST_F(ErrorBannerGuiTest, TheBuildStatusFileShowsAFailedBuildUntilTheNextGoodOne) {
  const std::string status = env.storage.Path("build-status.json");
  banner.WatchBuildStatus(status);
  auto settle = [this] {
    for (int i = 0; i < 20; ++i) Frame();  // the file is looked at four times a second
  };
  struct Step {
    const char* what;
    std::string content;
    bool failed;
  } steps[] = {
      {"no file yet", "", false},
      {"a failed build", R"({"ok":false,"error":"ClientApp.cs:12:5: error CS1002: ; expected"})", true},
      {"not of the shape: the last word stands", R"({"error":"x"})", true},
      {"too large to be read: the last word stands", R"({"ok":true,"pad":")" + std::string(ErrorBanner::kStatusFileLimit, 'x') + "\"}", true},
      {"a good build", R"({"ok":true})", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (!step.content.empty()) env.WriteFile(status, step.content);
    settle();
    EXPECT_EQ(banner.buildFailure().has_value(), step.failed);
    EXPECT_EQ(Shows("编译失败"), step.failed);
    if (step.failed) EXPECT_TRUE(Shows("ClientApp.cs:12:5: error CS1002: ; expected"));
  }
}

}  // namespace
}  // namespace quorvel
