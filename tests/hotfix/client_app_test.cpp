/*
 * Drives the ClientApp and the message dispatcher through a test engine and checks what they pass
 * on to hot-fix code and to timers. The hot-fix tests compare a journal kept on the script side.
 * Reading it also empties it, so each comparison covers just the stretch since the last read, and
 * a bare read discards set-up entries. The ClientApp forwards frame hooks and runs timers between
 * Update and LateUpdate, while the dispatcher hands messages and app events, as text, to a list of
 * listeners.
 */
#include "hotfix/client_app.h"

#include <gtest/gtest.h>

#include "engine/ui/engine_ui.h"

#include "hot_fix_env.h"
#include "hotfix/client_message_dispatcher.h"
#include "timer/timer_manager.h"

namespace quorvel {
namespace {

using test::HotFixEnv;
using test::TestEnv;

class ClientAppTest : public ::testing::Test {
 protected:
  // The assembly has to be on disk before Init looks for it; HotFixEnv's constructor has already
  // registered the loader. No ClientApp is made here: the first Singleton() call in a test makes
  // it, so its creation can be read from the journal.
  void SetUp() override {
    env.PlaceDownloaded();
    env.loader->Init();
    ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
  }
  HotFixEnv env;
};

TEST_F(ClientAppTest, ForwardsTheLifecycleAndRunsTimersAfterUpdate) {
  ClientApp* app = ClientApp::Singleton();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->node().name(), "ClientApp");
  EXPECT_TRUE(app->node().keptAcrossLoads());
  // Its data: one entry, the ClientApp's node and component, no name; no values.
  EXPECT_EQ(env.Journal(), "Instantiate:SharedLibary.ClientApp:1:ClientApp:ClientApp:True:True,Awake:downloaded");

  const std::uint64_t timer = TimerManager::RegisterPermanent(1, [this] { env.Call("SharedLibary.Journal", "Add", {ScriptValue("timer")}); });
  // Discards whatever registering the timer wrote, so the next read starts with the first frame.
  env.Journal();
  env.engine.Step(1.0);
  EXPECT_EQ(env.Journal(), "Start,Update,timer,LateUpdate");  // FixedUpdate is not forwarded
  env.engine.Step(1.0);
  EXPECT_EQ(env.Journal(), "Update,timer,LateUpdate");
  // Unregistered before the node goes, so no timer entry can mix with the destruction hook below.
  TimerManager::UnRegister(timer);

  env.engine.Destroy(app->node());
  // Destroy is followed by a step before the hook is read. That step brings no Update: the journal
  // holds the destruction entry alone.
  env.engine.Step(1.0 / 60);
  EXPECT_EQ(env.Journal(), "OnDestory");
  // Never marked destroyed: the next read makes a new one.
  EXPECT_NE(ClientApp::Singleton(), nullptr);
  EXPECT_EQ(env.Journal(), "Instantiate:SharedLibary.ClientApp:1:ClientApp:ClientApp:True:True,Awake:downloaded");
}

TEST_F(ClientAppTest, ExecuteHotFixFunctionKeepsTheFirstObject) {
  ClientApp* app = ClientApp::Singleton();
  // The answer is the text, the number, then the object's running call count: "a" and 1 on the
  // first call give "a1:1". The count is what tells one object from another, since a fresh one
  // would start again at 1.
  EXPECT_EQ(app->ExecuteHotFixFunction("SharedLibary.Entry", "Echo", {{ScriptValue("a"), ScriptValue(1)}}), ScriptValue("a1:1"));
  // Later class names are not read: the same object answers.
  EXPECT_EQ(app->ExecuteHotFixFunction("SharedLibary.Missing", "Echo", {{ScriptValue("b"), ScriptValue(2)}}), ScriptValue("b2:2"));
  // Still 2, so both Echo calls reached this object; nullopt selects a call without arguments.
  EXPECT_EQ(app->ExecuteHotFixFunction("SharedLibary.Entry", "Calls", std::nullopt), ScriptValue(2));
  // Unlike the class name, the method name is looked up on each call, and a missing one surfaces
  // as an exception to the host.
  EXPECT_THROW((void)app->ExecuteHotFixFunction("SharedLibary.Entry", "Nope", std::nullopt), ScriptError);
}

TEST_F(ClientAppTest, HotFixCodeEndsItsOwnLife) {
  auto& dispatcher = env.engine.CreateNode("Dispatcher").AddComponent<ClientMessageDisPatcher>();
  (void)dispatcher;
  ASSERT_NE(ClientApp::Singleton(), nullptr);
  // A second owner: the loader lets go of its runtime during the exit, but the test still has to
  // read a result and the journal from it.
  std::shared_ptr<ScriptRuntime> runtime = env.loader->Runtime;
  // Drops the creation entries, so that the last check can expect one entry.
  env.Journal();
  // The tween lasts 5 seconds and the test steps 0.02, so a running count of zero at the end can
  // come only from clearing, not from the tween finishing.
  SceneNode& moving = env.engine.CreateNode("Moving");
  (void)Tweens::MoveLocal(moving, {100, 0, 0}, 5.0f);
  // From a hook, as in the app: the nodes go at the end of the frame, the domain with the loader.
  ScriptMethod exit = *runtime->FindType("SharedLibary.Exit")->FindMethod("Now", 0);
  ScriptValue said;
  // Returning nullopt ends the coroutine after this one step, so the exit method is invoked once.
  env.loader->DoCoroutine(FrameTask::FromSteps([&]() -> std::optional<FrameTaskWait> {
    said = runtime->Invoke(exit, {}, {});
    return std::nullopt;
  }));
  env.engine.Step(0.02);
  EXPECT_EQ(said, ScriptValue("cleared"));
  EXPECT_FALSE(env.loader->Runtime);
  EXPECT_EQ(ClientMessageDisPatcher::Singleton, nullptr);
  // Looks the component up in the engine because ClientApp::Singleton() would make a new one and
  // hide the result.
  EXPECT_TRUE(env.engine.FindComponents<ClientApp>(true).empty());
  EXPECT_EQ(Tweens::runningCount(), 0u);
  // env.Journal() goes through the loader's Runtime, which is null by now, so the journal is taken
  // through the kept pointer.
  ScriptMethod take = *runtime->FindType("SharedLibary.Journal")->FindMethod("Take", 0);
  EXPECT_EQ(runtime->Invoke(take, {}, {}), ScriptValue("OnDestory"));
}

TEST(ClientAppInertTest, WithoutALoaderItLogsAndStillTicksTimers) {
  TestEnv env;
  ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
  int ticks = 0;
  (void)TimerManager::RegisterPermanent(1, [&] { ++ticks; });
  // With no loader registered, the singleton must still come into being: it reports the error and
  // stays without a hot-fix object, but keeps its place in the frame.
  ClientApp* app = ClientApp::Singleton();
  ASSERT_NE(app, nullptr);
  EXPECT_TRUE(env.logs.Contains("Client App Init Error! method is null!", LogType::Error));
  EXPECT_FALSE(app->HotFixClass());
  // Calls made before the first step are left out of the count; two steps of 1.0 at interval 1
  // then add exactly two.
  const int before = ticks;
  env.engine.Step(1.0);
  env.engine.Step(1.0);
  EXPECT_EQ(ticks - before, 2);
  // Destruction has to go through as well when there is no hot-fix object to tell.
  env.engine.Destroy(app->node());
  env.engine.Step(0.01);
}

// ---- The message dispatcher

struct DispatcherEnv : TestEnv {
  // The engine belongs to the TestEnv base, which is built before this initializer runs, so the
  // node can be made here.
  DispatcherEnv() : dispatcher(engine.CreateNode("Dispatcher").AddComponent<ClientMessageDisPatcher>()) {}
  ClientMessageDisPatcher& dispatcher;
  std::vector<std::string> got;
};

TEST(ClientMessageDisPatcherTest, AppEventsBecomeEnvelopes) {
  DispatcherEnv env;
  EXPECT_EQ(ClientMessageDisPatcher::Singleton, &env.dispatcher);
  EXPECT_EQ(env.engine.targetFrameRate(), 60);
  env.dispatcher.ClientCallBackAction().push_back([&](const std::string& m) { env.got.push_back(m); });
  env.engine.SendAppPause(true);
  env.engine.SendAppPause(false);
  env.engine.SendAppFocus(true);
  env.engine.SendAppFocus(false);
  env.dispatcher.onAppQuit();
  // A host message is addressed by node name and method name. Its text reaches the listeners
  // unchanged, whereas the app events above are wrapped by the dispatcher.
  env.engine.PostHostMessage("Dispatcher", "ClientCallBack", R"({"funName":"OnLogin"})");
  env.engine.Step(0.01);
  // The two events spell their flags differently, "True"/"False" for pause and "1"/"0" for focus,
  // and both travel as strings. Quit has no params at all. Listeners parse this text, so its exact
  // form matters.
  EXPECT_EQ(env.got, (std::vector<std::string>{
                         R"({"funName":"OnApplicationPause","params":{"bPause":"True"}})",
                         R"({"funName":"OnApplicationPause","params":{"bPause":"False"}})",
                         R"({"funName":"OnVisibleChange","params":{"isVisible":"1"}})",
                         R"({"funName":"OnVisibleChange","params":{"isVisible":"0"}})",
                         R"({"funName":"OnApplicationQuit"})",
                         R"({"funName":"OnLogin"})",
                     }));
  EXPECT_TRUE(env.engine.FindNode("Dispatcher")->keptAcrossLoads());
  env.engine.Destroy(env.dispatcher.node());
  env.engine.Step(0.01);
  // Reading this Singleton makes nothing: it stays null once the component is gone, unlike
  // ClientApp::Singleton().
  EXPECT_EQ(ClientMessageDisPatcher::Singleton, nullptr);
}

TEST(ClientMessageDisPatcherTest, FailingListenerEndsOneDeliveryAndLateListenersJoinIt) {
  DispatcherEnv env;
  auto& listeners = env.dispatcher.ClientCallBackAction();
  listeners.push_back([&](const std::string& m) {
    env.got.push_back("first " + m);
    // Adds to the list while a delivery is walking it, so the delivery code must not count on
    // iterators or references that push_back may invalidate.
    if (m == "grow") listeners.push_back([&](const std::string& n) { env.got.push_back("late " + n); });
  });
  listeners.push_back({});  // skipped
  listeners.push_back([&](const std::string& m) {
    env.got.push_back("second " + m);
    if (m == "fail") throw std::runtime_error("listener broke");
  });
  listeners.push_back([&](const std::string& m) { env.got.push_back("third " + m); });

  env.dispatcher.ClientCallBack("fail");
  env.dispatcher.ClientCallBack("grow");
  // "fail" stops at the second listener, so the third hears nothing; the exception is logged and
  // does not reach the caller. "grow" then runs through all three and also reaches the listener
  // added on the way, last.
  EXPECT_EQ(env.got, (std::vector<std::string>{"first fail", "second fail", "first grow", "second grow", "third grow",
                                               "late grow"}));
  EXPECT_EQ(env.logs.Count(LogType::Exception, "listener broke"), 1);
}

TEST(ClientMessageDisPatcherTest, HotFixListenersJoinAndLeaveThroughTheHostApi) {
  HotFixEnv env;
  env.PlaceDownloaded();
  env.loader->Init();
  // The component must exist before script code adds its listener. No ClientApp is made in this
  // test, so the journal carries no lifecycle entries.
  auto& dispatcher = env.engine.CreateNode("Dispatcher").AddComponent<ClientMessageDisPatcher>();
  EXPECT_EQ(env.Call("SharedLibary.Dispatch", "Add"), ScriptValue(1));
  dispatcher.ClientCallBack(R"({"funName":"OnLogin"})");
  EXPECT_EQ(env.Journal(), R"(script:{"funName":"OnLogin"})");
  // Outside a development build host messages are not logged: they carry logins and come often.
  EXPECT_FALSE(env.logs.Contains("ClientCallBack"));
  env.engine.log().setDevelopmentBuild(true);
  dispatcher.ClientCallBack(R"({"funName":"OnLogin"})");
  EXPECT_TRUE(env.logs.Contains(R"(ClientCallBack:{"funName":"OnLogin"})", LogType::Log));
  env.engine.log().setDevelopmentBuild(false);
  EXPECT_EQ(env.Journal(), R"(script:{"funName":"OnLogin"})");
  EXPECT_EQ(env.Call("SharedLibary.Dispatch", "Remove"), ScriptValue(true));
  // Removing a listener that is already gone is answered with false, not with an error.
  EXPECT_EQ(env.Call("SharedLibary.Dispatch", "Remove"), ScriptValue(false));
  dispatcher.ClientCallBack("again");
  EXPECT_EQ(env.Journal(), "");
}

}  // namespace
}  // namespace quorvel
