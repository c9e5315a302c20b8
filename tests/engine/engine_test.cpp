/*
 * Drives an Engine one frame at a time and checks the order of its hooks, its clock, its node
 * tree, scene loads, host messages, error handling and shutdown. Recorder components write each
 * hook call to a shared trace and can run a test's code inside a hook. A test builds nodes, calls
 * Step with a chosen time and compares the trace, which Take hands over and empties. Exceptions
 * thrown in hooks are looked up in the captured log, as Step does not pass them on. The last tests
 * run the whole loop on a fake clock and nest two engines.
 */
#include "engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <thread>

#include "support/log_capture.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Writes "tag.hook" for every hook the engine calls; `on[hook]` runs extra code inside that hook.
class Recorder : public Component {
 public:
  // The trace is held by reference and must outlive the component. `created` is passed in here
  // because onCreate runs inside AddComponent, before the caller has a reference through which to
  // fill `on`.
  Recorder(std::vector<std::string>& trace, std::string tag, std::function<void(Recorder&)> created = {})
      : m_trace(trace), m_tag(std::move(tag)), m_created(std::move(created)) {}
  // The key is the exact text given to Hit, so an action for a pause goes under "onAppPause(1)",
  // not "onAppPause".
  std::map<std::string, std::function<void()>> on;

  void onCreate() override {
    Hit("onCreate");
    if (m_created) m_created(*this);
  }
  void onEnable() override { Hit("onEnable"); }
  void onStart() override { Hit("onStart"); }
  void onFixedStep() override { Hit("onFixedStep"); }
  void onFrame() override { Hit("onFrame"); }
  void onLateFrame() override { Hit("onLateFrame"); }
  void onGui() override { Hit("onGui"); }
  void onDisable() override { Hit("onDisable"); }
  void onDestroy() override { Hit("onDestroy"); }
  void onAppPause(bool paused) override { Hit(paused ? "onAppPause(1)" : "onAppPause(0)"); }
  void onAppFocus(bool focused) override { Hit(focused ? "onAppFocus(1)" : "onAppFocus(0)"); }
  void onAppQuit() override { Hit("onAppQuit"); }

 private:
  // The hook is recorded before its action runs, so whatever the action adds to the trace comes
  // after it, and a hook that throws is still counted.
  void Hit(const std::string& hook) {
    m_trace.push_back(m_tag + "." + hook);
    if (auto it = on.find(hook); it != on.end() && it->second) {
      auto action = it->second;  // the action may replace itself
      action();
    }
  }
  std::vector<std::string>& m_trace;
  std::string m_tag;
  std::function<void(Recorder&)> m_created;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { engine.setFixedDeltaTime(0); }  // no fixed steps in traces unless a test wants them
  Recorder& Add(SceneNode& node, const std::string& tag) { return node.AddComponent<Recorder>(trace, tag); }
  // Leaves the trace empty, so each comparison covers only what happened since the last Take.
  std::vector<std::string> Take() { return std::exchange(trace, {}); }

  std::vector<std::string> trace;  // outlives the engine: its teardown still records
  Engine engine{QuietEngineSettings()};
  // Declared after the engine, so it is destroyed before it.
  LogCapture log{engine};
};

// Never finishes: it records its tag once at the start and once per resumption. The tag is taken
// by value so that it lives in the coroutine's own frame, while the trace must outlive the task.
FrameTask Forever(std::vector<std::string>& trace, std::string tag) {
  for (;;) {
    trace.push_back(tag);
    co_await NextFrame();
  }
}

TEST_F(EngineTest, HooksRunInFrameOrder) {
  engine.setFixedDeltaTime(0.25);
  SceneNode& node = engine.CreateNode("Node");
  Recorder& r = Add(node, "A");
  EXPECT_THAT(Take(), ElementsAre("A.onCreate", "A.onEnable"));

  r.ExposeMethod("Ping", [&](const std::string& text) { trace.push_back("message " + text); });
  engine.AddFrameService([&] { trace.push_back("service"); });
  // StartTask runs the body up to its first co_await at once, which is why "task" follows
  // "A.onStart" directly in the trace.
  r.on["onStart"] = [&] { r.StartTask(Forever(trace, "task")); };  // first run inside onStart
  // Only queued here; the next Step delivers it, ahead of the services and of onStart.
  engine.PostHostMessage("Node", "Ping", "hi");

  // 0.625 / 0.25 gives two steps and leaves 0.125 for the next frame.
  engine.Step(0.625);  // 2.5 fixed steps: two now, the half carries over
  EXPECT_THAT(Take(), ElementsAre("message hi", "service", "A.onStart", "task", "A.onFixedStep", "A.onFixedStep",
                                  "A.onFrame", "A.onLateFrame", "A.onGui"));

  r.on["onGui"] = [&] { engine.Destroy(node); };
  engine.Step(0.625);  // 0.125 + 0.625 = three fixed steps
  // A task waiting for the next frame resumes between onFrame and onLateFrame. Destroying the node
  // in onGui lets the frame finish before onDisable and onDestroy run.
  EXPECT_THAT(Take(), ElementsAre("service", "A.onFixedStep", "A.onFixedStep", "A.onFixedStep", "A.onFrame", "task",
                                  "A.onLateFrame", "A.onGui", "A.onDisable", "A.onDestroy"));
  EXPECT_THAT(engine.rootNodes(), IsEmpty());
}

// A service that asks for it runs again at the frame's end, before destruction takes effect, so
// what the hooks started goes on within the frame.
TEST_F(EngineTest, FrameEndServicesRunAfterTheGuiPass) {
  SceneNode& node = engine.CreateNode("Node");
  Recorder& r = Add(node, "A");
  Take();
  engine.AddFrameService([&] { trace.push_back("start only"); });
  // The `true` asks for the second run at the frame's end. The node is still there to be read at
  // that point, though already marked as destroyed.
  engine.AddFrameService([&] { trace.push_back(node.destroyed() ? "both, node marked" : "both"); }, true);
  r.on["onGui"] = [&] { engine.Destroy(node); };
  engine.Step(0.01);
  EXPECT_THAT(Take(), ElementsAre("start only", "both", "A.onStart", "A.onFrame", "A.onLateFrame", "A.onGui",
                                  "both, node marked", "A.onDisable", "A.onDestroy"));
}

TEST_F(EngineTest, TimeFollowsScaleAndFixedStepsCatchUpWithinACap) {
  engine.setTimeScale(0.5f);
  engine.Step(0.5);
  engine.Step(0.25);
  // deltaTime is that of the last frame alone, 0.25 * 0.5 = 0.125, while time adds up both: 0.25 +
  // 0.125 = 0.375.
  EXPECT_DOUBLE_EQ(engine.deltaTime(), 0.125);
  EXPECT_DOUBLE_EQ(engine.unscaledDeltaTime(), 0.25);
  EXPECT_DOUBLE_EQ(engine.time(), 0.375);
  EXPECT_DOUBLE_EQ(engine.unscaledTime(), 0.75);
  EXPECT_EQ(engine.frameCount(), 2);

  // A negative scale is stored as zero, so time can stand still but not run backwards.
  engine.setTimeScale(-3);
  EXPECT_EQ(engine.timeScale(), 0.0f);

  engine.setTimeScale(1);
  engine.setFixedDeltaTime(0.25);
  Recorder& r = Add(engine.CreateNode("Node"), "A");
  int fixedSteps = 0;
  r.on["onFixedStep"] = [&] { ++fixedSteps; };
  // A step of zero length gets onStart out of the way without making any fixed step due.
  engine.Step(0.0);  // onStart
  engine.Step(10.0);  // a stall: forty steps are due, the cap runs a handful and drops the rest
  EXPECT_GT(fixedSteps, 0);
  EXPECT_LT(fixedSteps, 40);
  fixedSteps = 0;
  // Exactly one step shows that the backlog of the stall was dropped and not carried over.
  engine.Step(0.25);
  EXPECT_EQ(fixedSteps, 1);
  engine.setTimeScale(0);
  engine.Step(1.0);
  EXPECT_EQ(fixedSteps, 1);  // fixed steps follow scaled time
}

TEST_F(EngineTest, StartComesOnceBeforeTheFirstFrame) {
  SceneNode& node = engine.CreateNode("Node");
  SceneNode& hidden = engine.CreateNode("Hidden");
  hidden.setActive(false);
  Recorder& a = Add(node, "A");
  Add(hidden, "C");
  Recorder* b = nullptr;
  a.on["onFrame"] = [&] {
    // The check on `b` makes this happen in the first frame only. B then gets onCreate and
    // onEnable at once, but no onLateFrame or onGui in that same frame, since it has not started.
    if (!b) b = &Add(node, "B");  // added mid-frame: created now, started next frame
  };
  Take();

  engine.Step(0.1);
  EXPECT_THAT(Take(), ElementsAre("A.onStart", "A.onFrame", "B.onCreate", "B.onEnable", "A.onLateFrame",
                                  "A.onGui"));
  engine.Step(0.1);
  EXPECT_THAT(Take(), ElementsAre("B.onStart", "A.onFrame", "B.onFrame", "A.onLateFrame", "B.onLateFrame", "A.onGui",
                                  "B.onGui"));

  // Activation outside a frame delivers onEnable at once; onStart still waits for the next Step.
  hidden.setActive(true);
  EXPECT_THAT(Take(), ElementsAre("C.onEnable"));
  engine.Step(0.1);
  EXPECT_THAT(Take(), ElementsAre("C.onStart", "A.onFrame", "B.onFrame", "C.onFrame", "A.onLateFrame",
                                  "B.onLateFrame", "C.onLateFrame", "A.onGui", "B.onGui", "C.onGui"));
}

// A component counts as on only when it is enabled itself and its node and every node above it are
// active. The hooks follow changes of that combined state, not of the single flags.
TEST_F(EngineTest, ActivationDeliversEnableAndDisableOnEffectiveChanges) {
  SceneNode& parent = engine.CreateNode("Parent");
  SceneNode& child = engine.CreateNode("Child", &parent);
  Recorder& p = Add(parent, "P");
  Recorder& c = Add(child, "C");
  Take();

  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> events;
  };
  // The order matters: all cases act on the same two nodes, each starting from the state the one
  // before left. For example, "parent on" brings no C.onEnable because the case before it switched
  // the child off.
  const Case cases[] = {
      {"parent off: both go", [&] { parent.setActive(false); }, {"P.onDisable", "C.onDisable"}},
      {"child off under inactive parent: no change", [&] { child.setActive(false); }, {}},
      {"parent on: child still off", [&] { parent.setActive(true); }, {"P.onEnable"}},
      {"disable inactive component: no change", [&] { c.setEnabled(false); }, {}},
      {"child on: component still disabled", [&] { child.setActive(true); }, {}},
      {"enable component", [&] { c.setEnabled(true); }, {"C.onEnable"}},
      {"same state again: nothing", [&] { c.setEnabled(true); parent.setActive(true); }, {}},
      {"disable parent component", [&] { p.setEnabled(false); }, {"P.onDisable"}},
      {"move child to root: unaffected", [&] { child.setParent(nullptr); }, {}},
      {"parent off: child no longer below it", [&] { parent.setActive(false); }, {}},
  };
  for (const auto& k : cases) {
    k.act();
    EXPECT_EQ(Take(), k.events) << k.what;
  }
  // P is disabled and its node inactive, while C is enabled on an active root node.
  EXPECT_FALSE(p.isActiveAndEnabled());
  EXPECT_TRUE(c.isActiveAndEnabled());
}

TEST_F(EngineTest, DestroyMarksAtOnceAndFreesAtTheEndOfTheFrame) {
  Recorder& killer = Add(engine.CreateNode("Killer"), "K");  // walks first, so P's hooks are due after
  SceneNode& parent = engine.CreateNode("Parent");
  SceneNode& child = engine.CreateNode("Child", &parent);
  Recorder& p = Add(parent, "P");
  Recorder& c = Add(child, "C");
  child.setActive(false);  // an inactive component gets no onDisable, but its onDestroy
  // The weak references read as null as soon as Destroy is called, although the objects stay in
  // memory until the frame ends and can still be asked destroyed().
  WeakRef<SceneNode> parentRef(&parent);
  WeakRef<Recorder> childRef(&c);
  engine.Step(0.1);  // start everything
  Take();
  bool done = false;
  killer.on["onFrame"] = [&] {
    // Acts in the first call only, since onFrame would come again with every later frame.
    if (std::exchange(done, true)) return;
    engine.Destroy(parent);
    engine.Destroy(parent);  // twice: harmless
    EXPECT_EQ(parentRef.get(), nullptr);
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_TRUE(p.destroyed());
    EXPECT_TRUE(child.destroyed());
    EXPECT_EQ(engine.FindNode("Parent"), nullptr);
    // Passing true includes inactive components, yet P and C are missing: marked components are
    // left out of searches either way.
    EXPECT_THAT(engine.FindComponents<Recorder>(true), ElementsAre(&killer));
    trace.push_back("marked");
  };

  engine.Step(0.1);
  // The destroyed ones get no more frame hooks; teardown is parents first, disable before destroy.
  EXPECT_THAT(Take(), ElementsAre("K.onFrame", "marked", "K.onLateFrame", "K.onGui", "P.onDisable", "P.onDestroy",
                                  "C.onDestroy"));
  // Only the Killer node is left; the child went with its parent.
  ASSERT_EQ(engine.rootNodes().size(), 1u);

  // Outside a frame it is freed before Destroy returns; a component alone leaves its node.
  SceneNode& killerNode = killer.node();
  // No frame is running here, so `killer` is a dangling reference after this line, which is why
  // its node was fetched first.
  engine.Destroy(killer);
  EXPECT_THAT(Take(), ElementsAre("K.onDisable", "K.onDestroy"));
  EXPECT_THAT(killerNode.components(), IsEmpty());
  engine.Destroy(killerNode);
  EXPECT_THAT(engine.rootNodes(), IsEmpty());
}

TEST_F(EngineTest, HooksMayDestroyAndCreateWhileTheEngineWalks) {
  SceneNode& a = engine.CreateNode("A");
  SceneNode& b = engine.CreateNode("B");
  Recorder& ra = Add(a, "A");
  Add(b, "B");
  ra.on["onFrame"] = [&] {
    // The component is still running its own hook, so it is only marked here and freed at the end
    // of the frame.
    engine.Destroy(ra);  // itself: no onLateFrame this frame
    engine.Destroy(b);   // a node later in the walk: skipped from now on
  };
  // Teardown hooks may destroy more; that is freed in the same frame end.
  ra.on["onDestroy"] = [&] {
    SceneNode& extra = engine.CreateNode("Extra");
    Add(extra, "E");
    engine.Destroy(extra);
  };
  Take();
  engine.Step(0.1);
  // B started but was destroyed before its turn, so it has no onFrame. E, marked during A's
  // teardown, is torn down after B, which was marked earlier.
  EXPECT_THAT(Take(), ElementsAre("A.onStart", "B.onStart", "A.onFrame", "A.onDisable", "A.onDestroy", "E.onCreate",
                                  "E.onEnable", "B.onDisable", "B.onDestroy", "E.onDisable", "E.onDestroy"));
  // Destroying component A left its node in place, so node A is the one root that remains.
  ASSERT_EQ(engine.rootNodes().size(), 1u);
  EXPECT_THAT(a.components(), IsEmpty());

  // Outside a frame, a node destroyed by its own component's onCreate lives until AddComponent is
  // done with it, then goes without ever being enabled.
  SceneNode& doomed = engine.CreateNode("Doomed");
  // The reference that AddComponent returns is not used, because the component has been torn down
  // by the time the call ends.
  doomed.AddComponent<Recorder>(trace, "D", [&](Recorder& r) { engine.Destroy(r.node()); });
  EXPECT_THAT(Take(), ElementsAre("D.onCreate", "D.onDestroy"));
  EXPECT_EQ(engine.rootNodes().size(), 1u);
}

TEST_F(EngineTest, SceneLoadKeepsOnlyKeptNodesAndWaitsForTheFrameEnd) {
  // Registering only stores the builder; it runs when the scene is loaded.
  engine.RegisterScene("Start", [&](Engine& e) {
    SceneNode& root = e.CreateNode("Root");
    Add(root, "Root");
    SceneNode& keeper = e.CreateNode("Keeper", &root);
    Add(keeper, "Keeper");
    e.KeepAcrossLoads(keeper);  // moves it to the root first
  });
  engine.RegisterScene("Next", [&](Engine& e) {
    trace.push_back("build Next");
    Add(e.CreateNode("Fresh"), "Fresh");
  });
  engine.LoadScene("Start");  // outside a frame: at once
  EXPECT_EQ(engine.activeSceneName(), "Start");
  // Keeper was created below Root, so two roots show that keeping it moved it out. Otherwise it
  // would go when Root is destroyed.
  ASSERT_EQ(engine.rootNodes().size(), 2u);
  SceneNode* keeper = engine.FindNode("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->parent(), nullptr);
  EXPECT_TRUE(keeper->keptAcrossLoads());
  engine.Step(0.1);
  Take();

  engine.FindNode("Root")->GetComponent<Recorder>()->on["onFrame"] = [&] {
    // Within a frame this is only a request: the old scene stays active and finishes all its
    // hooks.
    engine.LoadScene("Next");
    EXPECT_EQ(engine.activeSceneName(), "Start");
    trace.push_back("requested");
  };
  engine.Step(0.1);
  // The old scene is torn down before the builder of the new one runs. Keeper has no onDisable or
  // onDestroy, and Fresh is created and enabled but starts in the next frame.
  EXPECT_THAT(Take(), ElementsAre("Root.onFrame", "requested", "Keeper.onFrame", "Root.onLateFrame",
                                  "Keeper.onLateFrame", "Root.onGui", "Keeper.onGui", "Root.onDisable",
                                  "Root.onDestroy", "build Next", "Fresh.onCreate", "Fresh.onEnable"));
  EXPECT_EQ(engine.activeSceneName(), "Next");
  ASSERT_EQ(engine.rootNodes().size(), 2u);
  // The same object, not a copy, and still ahead of the node built later.
  EXPECT_EQ(engine.rootNodes()[0].get(), keeper);
  EXPECT_EQ(engine.rootNodes()[1]->name(), "Fresh");

  // An unknown name logs one error and leaves the active scene and its nodes as they were.
  engine.LoadScene("Nowhere");
  EXPECT_EQ(log.Count(LogType::Error, "Nowhere"), 1);
  EXPECT_EQ(engine.activeSceneName(), "Next");
  EXPECT_EQ(engine.rootNodes().size(), 2u);
}

MATCHER_P2(LogEntry, type, part, "") { return arg.type == type && arg.text.find(part) != std::string::npos; }

TEST_F(EngineTest, HostMessagesReachTheFirstExposingComponentNextFrame) {
  std::vector<std::string> got;
  // Has the same name as the real target and was created first, but is inactive, so the messages
  // must pass it by.
  SceneNode& hidden = engine.CreateNode("NativePlugins");
  hidden.setActive(false);
  Add(hidden, "Hidden").ExposeMethod("OnEvent", [&](const std::string& t) { got.push_back("hidden " + t); });
  SceneNode& node = engine.CreateNode("NativePlugins");
  // Exposes nothing, so the search has to go on to the next component of the node.
  Add(node, "Plain");
  Recorder& first = Add(node, "First");
  first.ExposeMethod("OnEvent", [&](const std::string& t) { got.push_back("first " + t); });
  first.ExposeMethod("Boom", [](const std::string&) { throw std::runtime_error("bad payload"); });
  Add(node, "Second").ExposeMethod("OnEvent", [&](const std::string& t) { got.push_back("second " + t); });

  engine.PostHostMessage("NativePlugins", "OnEvent", "1");
  // Messages may be posted from another thread. The join makes sure "2" is queued before "3".
  std::thread([&] { engine.PostHostMessage("NativePlugins", "OnEvent", "2"); }).join();
  engine.PostHostMessage("Nowhere", "OnEvent", "3");
  engine.PostHostMessage("NativePlugins", "Missing", "4");
  engine.PostHostMessage("NativePlugins", "Boom", "5");
  // Posted after the message whose handler throws, to show that a failing handler does not hold up
  // the rest of the queue.
  engine.PostHostMessage("NativePlugins", "OnEvent", "6");
  EXPECT_THAT(got, IsEmpty());
  engine.Step(0.1);
  EXPECT_THAT(got, ElementsAre("first 1", "first 2", "first 6"));

  // Counts warnings that name both the node and the method, since either one alone would not tell
  // which message was dropped.
  auto warnings = [&](const char* a, const char* b) {
    return std::count_if(log.entries().begin(), log.entries().end(), [&](const LogCapture::Entry& e) {
      return e.type == LogType::Warning && e.text.find(a) != std::string::npos && e.text.find(b) != std::string::npos;
    });
  };
  EXPECT_EQ(warnings("Nowhere", "OnEvent"), 1);
  EXPECT_EQ(warnings("NativePlugins", "Missing"), 1);
  EXPECT_EQ(log.Count(LogType::Exception, "bad payload"), 1);

  got.clear();
  engine.Step(0.1);  // dropped means dropped
  EXPECT_THAT(got, IsEmpty());
}

TEST_F(EngineTest, ExceptionsInHooksAreLoggedAndTheLoopGoesOn) {
  Recorder& bad = Add(engine.CreateNode("Bad"), "Bad");
  Add(engine.CreateNode("Good"), "Good");
  // Throws an int, which is no std::exception, so the engine has to catch more than that type.
  bad.on["onStart"] = [] { throw 42; };
  bad.on["onFrame"] = [] { throw std::runtime_error("frame broke"); };
  engine.AddFrameService([] { throw std::logic_error("service broke"); });
  Take();
  engine.Step(0.1);
  engine.Step(0.1);
  // A failed onStart is not repeated, and the component still gets its frames afterwards.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Bad.onStart"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Good.onFrame"), 2);
  // An exception ends only the hook that threw it: onLateFrame still follows in both frames.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Bad.onLateFrame"), 2);
  EXPECT_EQ(log.Count(LogType::Exception, "frame broke"), 2);
  EXPECT_EQ(log.Count(LogType::Exception, "service broke"), 2);
  // Two from onFrame, two from the service and one from onStart make five.
  EXPECT_EQ(log.Count(LogType::Exception), 5);  // and the odd throw from onStart
  auto it = std::find_if(log.entries().begin(), log.entries().end(),
                         [](const LogCapture::Entry& e) { return e.text == "frame broke"; });
  ASSERT_NE(it, log.entries().end());
  EXPECT_THAT(it->stackTrace, HasSubstr("onFrame"));
  // The quoted name is that of the node, so the entry tells where the failing component sits.
  EXPECT_THAT(it->stackTrace, HasSubstr("'Bad'"));
}

TEST_F(EngineTest, AHotFixExceptionIsLoggedWithItsManagedStack) {
  Recorder& bad = Add(engine.CreateNode("Bad"), "Bad");
  bad.on["onFrame"] = [] {
    // The exception carries a type name, a message and a stack as separate texts. The type name
    // ends up in the log text and the stack in the entry's stack trace.
    throw ScriptError("System.NullReferenceException", "Object reference not set",
                      "  at SharedLibary.ClientApp.Update () [0x00007] in ClientApp.cs:21");
  };
  Take();
  engine.Step(0.1);
  auto it = std::find_if(log.entries().begin(), log.entries().end(),
                         [](const LogCapture::Entry& e) { return e.text.find("NullReference") != std::string::npos; });
  ASSERT_NE(it, log.entries().end());
  // Where the managed code failed, then which hook ran it.
  EXPECT_THAT(it->stackTrace, HasSubstr("ClientApp.cs:21"));
  EXPECT_THAT(it->stackTrace, HasSubstr("onFrame"));
}

// A second component type without hooks, to show that searches go by type.
class Marker : public Component {};

TEST_F(EngineTest, FindingLooksDepthFirstAtLiveActiveNodes) {
  SceneNode& a = engine.CreateNode("A");
  SceneNode& deep = engine.CreateNode("X", &a);
  SceneNode& later = engine.CreateNode("X");
  Recorder& ra = Add(a, "A");
  Marker& marker = a.AddComponent<Marker>();
  Recorder& rdeep = Add(deep, "Deep");
  Recorder& rlater = Add(later, "Later");

  // Two nodes are called X. The one below A wins, because A's whole subtree is searched before the
  // next root.
  EXPECT_EQ(engine.FindNode("X"), &deep);
  EXPECT_THAT(engine.FindComponents<Recorder>(), ElementsAre(&ra, &rdeep, &rlater));
  EXPECT_THAT(engine.FindComponents<Marker>(), ElementsAre(&marker));
  EXPECT_EQ(a.GetComponent<Marker>(), &marker);
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(), &ra);

  // This hides A and everything below it, so the search by name falls through to the second X.
  a.setActive(false);
  EXPECT_EQ(engine.FindNode("X"), &later);
  EXPECT_EQ(engine.FindNode("A"), nullptr);
  EXPECT_THAT(engine.FindComponents<Recorder>(), ElementsAre(&rlater));
  EXPECT_THAT(engine.FindComponents<Recorder>(true), ElementsAre(&ra, &rdeep, &rlater));
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(true), &ra);

  a.setActive(true);
  // The component is freed at once here, so `ra` must not be used any more. The search in children
  // then goes past A itself to the one on the deeper node.
  engine.Destroy(ra);
  EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(), &rdeep);
}

// Sleeping moves `now` forward by exactly the time asked for, so the loop's pacing can be checked
// to the millisecond without any real waiting.
class FakeClock : public Clock {
 public:
  double now{100.0};
  std::vector<double> sleeps;
  double Seconds() override { return now; }
  void SleepFor(double seconds) override {
    sleeps.push_back(seconds);
    now += seconds;
  }
};

TEST(EngineRunTest, RunPacesFramesToTheTargetAndEndsWithAppQuit) {
  // At 50 frames per second a frame lasts 0.02 s; after 0.004 s of work, 0.016 s is left to sleep.
  // Without a target the later deltas are the bare 0.004 s of work. The first frame has no earlier
  // one to measure from and gets 0.02 or 1/60. Three frames mean two sleeps, as none follows the
  // one that quits.
  struct Case {
    int fps;
    std::vector<double> deltas;  // per frame, as the frames saw them
    std::vector<double> sleeps;
  };
  // Each frame "works" 4 ms; the third frame quits.
  const Case cases[] = {
      {50, {0.02, 0.02, 0.02}, {0.016, 0.016}},
      {0, {1.0 / 60, 0.004, 0.004}, {}},  // no target: no sleeping
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.fps);
    std::vector<std::string> trace;
    std::vector<double> deltas;
    FakeClock clock;
    Engine engine(QuietEngineSettings());
    engine.setTargetFrameRate(k.fps);
    Recorder& r = engine.CreateNode("Loop").AddComponent<Recorder>(trace, "R");
    SceneNode& hidden = engine.CreateNode("Hidden");
    hidden.setActive(false);
    hidden.AddComponent<Recorder>(trace, "H");
    r.on["onFrame"] = [&] {
      deltas.push_back(engine.deltaTime());
      clock.now += 0.004;
      // frameCount already counts the running frame, so 3 is the third one. The number passed to
      // Quit is what Run returns.
      if (engine.frameCount() == 3) engine.Quit(7);
    };
    EXPECT_EQ(engine.Run(&clock), 7);
    EXPECT_TRUE(engine.quitRequested());
    ASSERT_EQ(deltas.size(), k.deltas.size());
    for (std::size_t i = 0; i < deltas.size(); ++i) EXPECT_NEAR(deltas[i], k.deltas[i], 1e-9) << i;
    ASSERT_EQ(clock.sleeps.size(), k.sleeps.size());
    for (std::size_t i = 0; i < clock.sleeps.size(); ++i) EXPECT_NEAR(clock.sleeps[i], k.sleeps[i], 1e-9) << i;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "R.onAppQuit"), 1);
    // The quit reaches a component on an inactive node too.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "H.onAppQuit"), 1);
  }
}

// Unlike the frame hooks, these events go to components that are disabled or on inactive nodes as
// well. They are delivered before the call returns, without a Step.
TEST_F(EngineTest, AppEventsReachEveryLiveComponent) {
  SceneNode& hidden = engine.CreateNode("Hidden");
  hidden.setActive(false);
  Add(hidden, "H");
  Add(engine.CreateNode("Shown"), "S").setEnabled(false);
  Take();
  engine.SendAppPause(true);
  engine.SendAppFocus(false);
  EXPECT_THAT(Take(), ElementsAre("H.onAppPause(1)", "S.onAppPause(1)", "H.onAppFocus(0)", "S.onAppFocus(0)"));
}

TEST(EngineLifetimeTest, CurrentIsTheNewestLiveEngineAndDestructionTearsDown) {
  // Holds only if no engine from another test is still alive.
  ASSERT_EQ(Engine::Current(), nullptr);
  std::vector<std::string> trace;
  auto outer = std::make_unique<Engine>(QuietEngineSettings());
  EXPECT_EQ(Engine::Current(), outer.get());
  {
    Engine inner(QuietEngineSettings());
    EXPECT_EQ(Engine::Current(), &inner);
    SceneNode& parent = inner.CreateNode("P");
    parent.AddComponent<Recorder>(trace, "P");
    inner.CreateNode("C", &parent).AddComponent<Recorder>(trace, "C");
    trace.clear();
  }
  // When the engine goes, every component is disabled before the first one is destroyed, parents
  // ahead of children in both passes.
  EXPECT_THAT(trace, ElementsAre("P.onDisable", "C.onDisable", "P.onDestroy", "C.onDestroy"));
  // The outer engine becomes the current one again once the newer one is gone.
  EXPECT_EQ(Engine::Current(), outer.get());
  outer.reset();
  EXPECT_EQ(Engine::Current(), nullptr);
}

}  // namespace
}  // namespace quorvel
