#include "hotfix/hot_fix_reloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "core/game_config.h"
#include "core/host_message.h"
#include "core/manager_center.h"
#include "engine/ui/engine_ui.h"
#include "hot_fix_env.h"
#include "hotfix/client_app.h"
#include "hotfix/client_message_dispatcher.h"
#include "hotfix/startup_recovery.h"
#include "platform/fs/file_system.h"
#include "platform/http/http.h"
#include "servers/raw_server.h"
#include "timer/timer_manager.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using test::ReadBinary;
using test::WriteBinary;

std::string Build(const char* copy) { return std::string(QUORVEL_HOTFIX_TEST_DIR) + "/Reload" + copy + ".bytes"; }

// The shell as `--live` runs it: a dispatcher and a node of its own before the hand-over, the old
// build downloaded and named current in the live folder, then the hand-over.
class HotFixReloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reloading is for development shells, whose log keeps the lesson's information lines.
    env.engine.log().setDevelopmentBuild(true);
    env.WriteConfig(R"({"version":"2.2.0","showLogFlag":"true","apiUrl":")" + server.Url("") + R"("})");
    ManagerCenter::Singleton().Add(QuorvelManagerConstructor::LoadGameConfig());
    loader = std::make_shared<MethodManager>(std::make_shared<QuorvelMethodAdapter>(), "Quorvel", &HostBindings::Bind);
    ManagerCenter::Singleton().Add(loader);
    ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
    dispatcher = &env.engine.CreateNode(std::string(HostMessage::kDispatcherNode)).AddComponent<ClientMessageDisPatcher>();
    env.engine.CreateNode("Shell");
    WriteBinary(PathUtils::CombinePath(MethodManager::ResourcePath(), "Quorvel.bytes"), ReadBinary(Build("Old")));
    Offer(1, "Old");
    reloader = &env.engine.CreateNode("HotFixReloader").AddComponent<HotFixReloader>();
    reloader->Watch(live);
    env.engine.Step(1.0 / 60);
    loader->Init();
    ClientApp::Singleton();
    env.engine.Step(1.0 / 60);
  }
  void TearDown() override { release = true; }

  // What quorvel-pack writes: the build's folder, then current naming it.
  void Offer(int build, const char* copy) const {
    WriteBinary(PathUtils::CombinePath(live, std::to_string(build), "Quorvel.bytes"), ReadBinary(Build(copy)));
    FileSystem::WriteFileAtomic(PathUtils::CombinePath(live, "current"), std::to_string(build));
  }
  std::string PageText(const std::string& canvas) const {
    SceneNode* node = env.engine.FindNode(canvas);
    SceneNode* page = node ? node->FindChild("Page") : nullptr;
    return page ? page->GetComponent<TextLabel>()->text : "(none)";
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) env.engine.Step(1.0 / 60);
  }

  // Holds every request until released, so the old build's is in flight through the reload.
  std::atomic<bool> release{false};
  RawServer server{[this](RawExchange& x) {
    while (!release)
      if (!x.Pause(10ms)) return false;
    x.Write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    return false;
  }};
  test::TestEnv env;
  std::string live{env.storage.Path("live")};
  std::shared_ptr<MethodManager> loader;
  ClientMessageDisPatcher* dispatcher{nullptr};
  HotFixReloader* reloader{nullptr};
};

TEST_F(HotFixReloaderTest, ANewBuildReplacesTheRunningOneInPlaceWithItsState) {
  dispatcher->ClientCallBack("next");
  ASSERT_EQ(PageText("oldCanvas"), "old page 1");
  const std::weak_ptr<ScriptRuntime> oldRuntime = loader->Runtime;
  Offer(2, "New");
  Steps(3);

  EXPECT_EQ(reloader->reloads(), 1);
  EXPECT_EQ(reloader->running(), 2u);
  // The old code went through its own end, and its domain with it.
  EXPECT_TRUE(env.logs.Contains("old destroyed"));
  EXPECT_TRUE(oldRuntime.expired());
  EXPECT_EQ(env.engine.FindNode("oldCanvas"), nullptr);
  // The page it was on came over; the shell's own nodes stayed.
  EXPECT_TRUE(env.logs.Contains("new restored 1"));
  EXPECT_EQ(PageText("newCanvas"), "new page 1");
  EXPECT_NE(env.engine.FindNode("Shell"), nullptr);
  EXPECT_EQ(ClientMessageDisPatcher::Singleton, dispatcher);
  // Of the listeners and timers only the new build's own are left, not dead ones of the old.
  EXPECT_EQ(dispatcher->ClientCallBackAction().size(), 1u);
  EXPECT_EQ(TimerManager::Singleton()->timeLines().size(), 1u);
  Steps(1);
  EXPECT_EQ(HttpClient::Instance().pendingCount(), 1u);  // the new build's request; the old one ended

  // Everything the old build left running comes due now: its reply, its timer's ticks, its tween's
  // end, a host message. Only the new build hears any of it.
  env.logs.Clear();
  release = true;
  ASSERT_TRUE(env.PumpUntil([] { return HttpClient::Instance().pendingCount() == 0; }));
  Steps(200);
  dispatcher->ClientCallBack("again");
  EXPECT_EQ(env.logs.Count("old "), 0);
  EXPECT_TRUE(env.logs.Contains("new reply ok"));
  EXPECT_TRUE(env.logs.Contains("new tick"));
  EXPECT_TRUE(env.logs.Contains("new tween"));
  EXPECT_TRUE(env.logs.Contains("new heard again"));
  EXPECT_EQ(PageText("newCanvas"), "new page 2");
  EXPECT_EQ(env.logs.Count(LogType::Error) + env.logs.Count(LogType::Exception), 0);
}

// A build that does not load leaves nothing running and says why; the next one loads, from the
// place the author was at.
TEST_F(HotFixReloaderTest, ABuildThatDoesNotLoadIsReportedAndTheNextOneLoads) {
  dispatcher->ClientCallBack("next");
  WriteBinary(PathUtils::CombinePath(live, "2", "Quorvel.bytes"), Bytes(64, 7));
  FileSystem::WriteFileAtomic(PathUtils::CombinePath(live, "current"), "2");
  Steps(3);
  EXPECT_TRUE(env.logs.Contains("hot-fix build 2 did not load", LogType::Error));
  EXPECT_EQ(env.engine.FindNode("oldCanvas"), nullptr);
  Offer(3, "New");
  Steps(3);
  EXPECT_EQ(reloader->reloads(), 1);
  EXPECT_EQ(PageText("newCanvas"), "new page 1");
}

// A reloaded build whose start throws is the author's to see, not a failed start of the app: no
// start-up recovery counts it, and the next save starts from the place carried through it.
TEST_F(HotFixReloaderTest, AReloadedBuildThatThrowsAtStartIsNoFailedStart) {
  dispatcher->ClientCallBack("next");
  Offer(2, "Broken");
  Steps(3);
  EXPECT_TRUE(env.logs.Contains("broken start", LogType::Exception));
  EXPECT_FALSE(StartupRecovery::FailedThisRun().has_value());
  Offer(3, "New");
  Steps(3);
  EXPECT_EQ(reloader->reloads(), 2);
  EXPECT_TRUE(env.logs.Contains("new restored 1"));
  EXPECT_EQ(PageText("newCanvas"), "new page 1");
}

TEST(HotFixReloaderParse, CurrentHoldsANumberAndNothingElse) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> build;
  } cases[] = {
      {"7", 7u}, {" 12\n", 12u}, {"999999999", 999999999u}, {"1000000000", std::nullopt}, {"", std::nullopt},
      {"-1", std::nullopt}, {"../x", std::nullopt}, {"3 4", std::nullopt}, {"0x1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(HotFixReloader::ParseCurrent(c.text), c.build) << c.text;
}

}  // namespace
}  // namespace quorvel
