/*
 * Loads hot-fix scripts into a HotFixEnv and checks what crosses between host and script:
 * lifecycle hooks, delegates, request callbacks, comparers and log calls. The script classes write
 * what ran into a shared journal, and env.Journal() returns that text and empties it, so an
 * expectation covers what happened since the previous read. A script exception takes one of two
 * ways out: a hook called directly throws ScriptError to its caller, while a hook run by
 * engine.Step or a failed creation ends as an Exception entry in env.logs. The scripts are placed
 * before loader->Init(), and a behaviour needs the resulting runtime to get its script instance.
 */
#include "hotfix/base_behaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>

#include "hot_fix_env.h"
#include "host_api/host_bindings.h"
#include "hotfix/equality_comparer_adapter.h"
#include "hotfix/host_handles.h"
#include "hotfix/hotfix_abs_class_adapter.h"
#include "hotfix/i_comparable_adapter.h"
#include "hotfix/i_comparer_adapter.h"
#include "logging/log_utils.h"
#include "engine/ui/engine_ui.h"
#include "engine/ui/event_trigger.h"
#include "platform/http/http.h"
#include "servers/api_server.h"
#include "servers/free_port.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

using test::HotFixEnv;

// GoogleTest builds a new fixture object for each test, so engine, runtime, log capture and
// journal start afresh and no stopped hook carries over. Tests that need another method adapter or
// build setting make their own HotFixEnv instead.
class HotFixHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.PlaceDownloaded();
    env.loader->Init();
    // The result is dropped on purpose: reading empties the journal, so nothing written while
    // loading can show up in a test's first expectation.
    env.Journal();
  }
  // Makes a node named after the script class and attaches a behaviour without wired nodes or
  // values. The node name matters to the failure checks below, which look for it in the logged
  // stack trace. The script instance is made inside AddComponent, before any engine step.
  BaseBehaviour& Behaviour(std::string_view className, SceneNode* parent = nullptr) {
    auto data = std::make_shared<HotFixedObject>();
    data->hotFixedClassName = std::string(className);
    return env.engine.CreateNode(std::string(className), parent).AddComponent<BaseBehaviour>(data);
  }
  // Script methods take a node as a wrapper object rather than as a host pointer, so a node passed
  // through env.Call has to be wrapped under its script type name first.
  ScriptValue NodeWrapper(SceneNode& node) {
    return HostHandles::Wrapper(env.Runtime(), HostHandles::ForNode(&node), "Quorvel.SceneNode");
  }
  HotFixEnv env;
};

// The data lists two nodes, yet the script receives three: the behaviour's own node comes first
// under its own name, then "ok" and "title" in the order given. Awake has already run when
// AddComponent returns, since no frame is stepped here.
TEST_F(HotFixHostTest, BehaviourReceivesItsOwnEntryFirst) {
  SceneNode& button = env.engine.CreateNode("button");
  SceneNode& label = env.engine.CreateNode("label");
  auto data = std::make_shared<HotFixedObject>();
  data->hotFixedClassName = "SharedLibary.Panel";
  data->datas = std::vector<HotFixedObject::HotFixedData>{{"ok", &button, nullptr}, {"title", &label, nullptr}};
  data->values = std::vector<HotFixedObject::HotFixedValue>{{"mode", "dark"}};
  auto& behaviour = env.engine.CreateNode("LoginPanel").AddComponent<BaseBehaviour>(data);
  EXPECT_EQ(env.Journal(), "Panel:LoginPanel@LoginPanel|ok@button|title@label:mode=dark,Panel.Awake");
  // Two entries from the data plus the behaviour's own make three.
  EXPECT_EQ(behaviour.gameObjectList->datas->size(), 3u);
}

// A hook called on its own (lifecycle hooks go this way) that throws: the host gets the script's
// exception, type and message as thrown, and the hook is not called again.
TEST_F(HotFixHostTest, ASingleHookCallThatThrowsReachesTheHostOnceAndStops) {
  auto& throws = Behaviour("SharedLibary.ThrowsOnce");
  env.Journal();
  try {
    // The call goes straight to the hook, outside a frame pass, so the exception arrives here and
    // not in the log.
    throws.HotFixClass()->Update();
    FAIL() << "Update did not throw";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.TypeName(), "System.InvalidOperationException");
    EXPECT_EQ(e.Message(), "update failed");
  }
  // Not throwing is half of the proof. The journal below holds a single Throws.Update, which shows
  // that the second call never reached the script, while LateUpdate still does.
  EXPECT_NO_THROW(throws.HotFixClass()->Update());
  throws.HotFixClass()->LateUpdate();
  EXPECT_EQ(env.Journal(), "Throws.Update,Throws.Late");
}

// Start runs in the first step ahead of the updates, and late updates follow once the updates are
// through. Destroying the throwing node before the third step leaves OnlyUpdate alone in the last
// line of the expected text.
TEST_F(HotFixHostTest, OnlyOverriddenHooksRunAndAFailingHookStops) {
  Behaviour("SharedLibary.OnlyUpdate");
  Behaviour("SharedLibary.BaseCaller");
  auto& throws = Behaviour("SharedLibary.ThrowsOnce");
  env.engine.Step(0.02);
  env.engine.Step(0.02);
  env.engine.Destroy(throws.node());
  env.engine.Step(0.02);
  // OnlyUpdate: Update each frame and nothing else; BaseCaller's base call neither recurses nor is
  // lost; ThrowsOnce: one failing Update, never again, while its other hooks go on.
  EXPECT_EQ(env.Journal(),
            "BaseCaller.Start,OnlyUpdate.Update,Throws.Update,Throws.Late,"
            "OnlyUpdate.Update,Throws.Late,"
            "OnlyUpdate.Update");
  // Two frames ran while the failing behaviour was alive, but its Update threw in the first one
  // alone, hence one entry.
  EXPECT_EQ(env.logs.Count(LogType::Exception, "update failed"), 1);
}

// Behaviours of a frame pass are called in runs; the order, the checks before each hook and the
// failure rule must read as if each were called alone.
TEST_F(HotFixHostTest, RunsOfBehavioursKeepOrderChecksAndFailures) {
  // A host component that writes to the same journal as the scripts, so its place among them can
  // be read from one text. Its reference to the environment stays valid because the engine holding
  // the component belongs to that environment.
  struct Native : Component {
    explicit Native(HotFixEnv& e) : env(e) {}
    void onFrame() override { env.Call("SharedLibary.Journal", "Add", {ScriptValue("native")}); }
    HotFixEnv& env;
  };
  auto named = [&](SceneNode& node) {
    auto own = std::make_shared<HotFixedObject>();
    own->hotFixedClassName = "SharedLibary.Named";
    node.AddComponent<BaseBehaviour>(own);
  };
  named(env.engine.CreateNode("a"));
  Behaviour("SharedLibary.ThrowsOnce");
  named(env.engine.CreateNode("b"));
  env.engine.CreateNode("native").AddComponent<Native>(env);
  // The switcher comes before d both as a node and as a component, so its hook runs first and can
  // switch d off before d's turn in the same pass. Node d has to exist before the data is filled,
  // because the entry stores its address.
  SceneNode& switcher = env.engine.CreateNode("switcher");
  SceneNode& d = env.engine.CreateNode("d");
  auto data = std::make_shared<HotFixedObject>();
  data->hotFixedClassName = "SharedLibary.Switcher";
  data->datas = std::vector<HotFixedObject::HotFixedData>{{"target", &d, nullptr}};
  switcher.AddComponent<BaseBehaviour>(data);
  named(d);
  named(env.engine.CreateNode("e"));
  // Drops whatever creation wrote, so the expected text starts with the first frame.
  env.Journal();
  // Two frames are needed: the first shows the throw inside a run, the second that Throws.Update
  // is gone while its neighbours and Throws.Late carry on. U:d appears in neither.
  env.engine.Step(0.02);
  env.engine.Step(0.02);
  // d is deactivated by the hook before it, in the same pass; the throw is reported and the run
  // goes on; the native component stays between the behaviours around it.
  EXPECT_EQ(env.Journal(),
            "U:a,Throws.Update,U:b,native,switch,U:e,Throws.Late,"
            "U:a,U:b,native,switch,U:e,Throws.Late");
  EXPECT_EQ(env.logs.Count(LogType::Exception, "update failed"), 1);
  // The count above guards this loop: with no Exception entry at all, the checks inside would be
  // skipped and prove nothing.
  for (const auto& entry : env.logs.entries()) {
    if (entry.type != LogType::Exception) continue;
    EXPECT_NE(entry.stackTrace.find("ThrowsOnce"), std::string::npos) << entry.stackTrace;
    EXPECT_EQ(entry.stackTrace.find("HookDispatch"), std::string::npos) << entry.stackTrace;
    // The failure is laid at the behaviour that threw, not at another one of its run.
    EXPECT_NE(entry.stackTrace.find("(node 'SharedLibary.ThrowsOnce')"), std::string::npos) << entry.stackTrace;
  }

  // A single call's failure: the script frames stay, the forwarder's do not.
  auto& fresh = Behaviour("SharedLibary.ThrowsOnce");
  try {
    fresh.HotFixClass()->Update();
    FAIL() << "Update did not throw";
  } catch (const ScriptError& e) {
    EXPECT_NE(e.StackTrace().find("ThrowsOnce"), std::string::npos) << e.StackTrace();
    EXPECT_EQ(e.StackTrace().find("HookDispatch"), std::string::npos) << e.StackTrace();
  }
}

// The forwarder keeps each run's behaviours from frame to frame: an Update that throws after the
// run was kept, in a single call or inside the run, must still never be called again.
TEST_F(HotFixHostTest, AKeptRunDropsAnUpdateThatThrewLater) {
  auto named = [&](const char* name) {
    auto own = std::make_shared<HotFixedObject>();
    own->hotFixedClassName = "SharedLibary.Named";
    env.engine.CreateNode(name).AddComponent<BaseBehaviour>(own);
  };
  named("a");
  auto& single = Behaviour("SharedLibary.ThrowsWhenArmed");
  named("b");
  Behaviour("SharedLibary.ThrowsWhenArmed");
  // This frame runs unarmed, so both ThrowsWhenArmed updates return normally and the run is kept
  // with them in it. The throws that follow therefore hit a run that already exists.
  env.engine.Step(0.02);
  EXPECT_EQ(env.Journal(), "U:a,Armed.Update,U:b,Armed.Update");

  // One Arm call is good for one throw. The direct call below uses it up, so the second instance
  // runs normally in the next step: the expected text is one Armed.Update from the direct call,
  // then U:a, U:b and the second instance's Armed.Update.
  env.Call("SharedLibary.ThrowsWhenArmed", "Arm", {});
  EXPECT_THROW(single.HotFixClass()->Update(), ScriptError);
  env.engine.Step(0.02);
  EXPECT_EQ(env.Journal(), "Armed.Update,U:a,U:b,Armed.Update");

  // Armed again, the second instance throws inside the run. It writes Armed.Update in the first of
  // these frames and is absent from the second, where U:a and U:b remain.
  env.Call("SharedLibary.ThrowsWhenArmed", "Arm", {});
  env.engine.Step(0.02);
  env.engine.Step(0.02);
  EXPECT_EQ(env.Journal(), "U:a,U:b,Armed.Update,U:a,U:b");
  // Two throws happened but one is logged: the first went to the caller of the direct Update.
  EXPECT_EQ(env.logs.Count(LogType::Exception, "armed update failed"), 1);
}

TEST_F(HotFixHostTest, AdaptorTextFormAndFailedCreation) {
  auto& throws = Behaviour("SharedLibary.ThrowsOnce");
  auto& only = Behaviour("SharedLibary.OnlyUpdate");
  // ThrowsOnce supplies its own text, while OnlyUpdate falls back to its full class name.
  EXPECT_EQ(throws.HotFixClass()->ToString(), "ThrowsOnce!");
  EXPECT_EQ(only.HotFixClass()->ToString(), "SharedLibary.OnlyUpdate");
  // Unknown class, a class that is no behaviour: the engine logs the failure of onCreate and the
  // component stays inert.
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {{"SharedLibary.Missing", "No script class named SharedLibary.Missing"},
               {"SharedLibary.NotBehaviour", "SharedLibary.NotBehaviour does not derive from Quorvel.HotFixAbsClass"}};
  for (const Case& c : cases) {
    auto data = std::make_shared<HotFixedObject>();
    data->hotFixedClassName = c.name;
    auto& inert = env.engine.CreateNode(c.name).AddComponent<BaseBehaviour>(data);
    EXPECT_EQ(env.logs.Count(LogType::Exception, c.error), 1) << c.name;
    // A behaviour whose creation failed has no instance to hand out, and asking for it throws
    // instead of returning an empty result.
    EXPECT_THROW((void)inert.HotFixClass(), ScriptError);
  }
  // The inert components are still attached here, so the frame has to get past them.
  env.engine.Step(0.02);
}

TEST_F(HotFixHostTest, BehaviourMadeWithoutARuntimeAppearsOnceOneExists) {
  // Holding a shared pointer keeps the runtime alive while the loader lets go of it. Without this
  // copy there might be nothing to put back below.
  std::shared_ptr<ScriptRuntime> runtime = env.loader->Runtime;
  env.loader->ClearRuntime();
  auto data = std::make_shared<HotFixedObject>();
  data->hotFixedClassName = "SharedLibary.OnlyUpdate";
  auto* behaviour = &env.engine.CreateNode("late").AddComponent<BaseBehaviour>(data);
  EXPECT_EQ(env.logs.Count(LogType::Exception, "No script runtime for SharedLibary.OnlyUpdate"), 1);
  env.engine.Step(0.02);  // inert: no hook reaches a behaviour
  env.loader->Runtime = runtime;
  // The failed creation is not final: with the runtime back, HotFixClass() yields an instance on
  // the same component. The one Update in the journal comes from the step after this, not from the
  // earlier one.
  EXPECT_TRUE(behaviour->HotFixClass());
  env.engine.Step(0.02);
  EXPECT_EQ(env.Journal(), "OnlyUpdate.Update");
}

// The script adds two listeners for the same kind of event. They end up as two callbacks under a
// single trigger entry, not as two entries.
TEST_F(HotFixHostTest, ListenerEventSharesOneEntryPerKind) {
  SceneNode& node = env.engine.CreateNode("tap");
  EXPECT_EQ(env.Call("SharedLibary.Events", "Listen", {NodeWrapper(node)}), ScriptValue("listening"));
  auto* trigger = node.GetComponent<EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  ASSERT_EQ(trigger->triggers.size(), 1u);
  EXPECT_EQ(trigger->triggers[0].eventID, UiEventKind::PointerClick);
  EXPECT_EQ(trigger->triggers[0].callback.size(), 2u);
  // Both callbacks get the same event data: A writes the 10 and the 3, B the 20.5. The PointerDown
  // that follows has no entry and must leave the journal untouched.
  trigger->Invoke(UiEventKind::PointerClick, UiEventData{UiEventKind::PointerClick, 10, 20.5f, 3});
  trigger->Invoke(UiEventKind::PointerDown, UiEventData{UiEventKind::PointerDown, 1, 1, 0});
  EXPECT_EQ(env.Journal(), "A:4:10:3,B:20.5");
}

// The adapter is handed over when the environment is made, so this test and the next build their
// own instead of using the fixture.
TEST(HotFixDelegateTest, UnregisteredShapesCannotCrossIntoTheHost) {
  // An adapter that registers nothing: the same hot-fix calls fail, naming the shape.
  struct NoShapes : IMethodAdapter {
    void DelegaterRegister(ScriptRuntime&) override {}
    void CrossAdapterRegister(ScriptRuntime&) override {}
  };
  HotFixEnv env(std::make_shared<NoShapes>());
  env.PlaceDownloaded();
  env.loader->Init();
  SceneNode& node = env.engine.CreateNode("tap");
  ScriptValue wrapper = HostHandles::Wrapper(env.Runtime(), HostHandles::ForNode(&node), "Quorvel.SceneNode");
  // The script call does not throw into the host here. It returns the failure as text, which is
  // why the shape's name is looked for in the result.
  std::string failure = env.Call("SharedLibary.Events", "Listen", {wrapper}).Get<std::string>();
  EXPECT_NE(failure.find("No delegate shape is registered for System.Void(Quorvel.UiEventData)"), std::string::npos) << failure;
  failure = env.Call("SharedLibary.Net", "Create", {ScriptValue("http://127.0.0.1:9/x")}).Get<std::string>();
  EXPECT_NE(failure.find("System.Void(System.String)"), std::string::npos) << failure;
}

TEST(HotFixDelegateTest, TheHostApiRowsBringTheCallbacksTheyTake) {
  // Only what the binding files register beside their rows: the calls that hand callbacks to those
  // rows work, a delegate the host API never takes (a predicate of object) still cannot cross.
  struct HostApiShapesOnly : IMethodAdapter {
    void DelegaterRegister(ScriptRuntime& runtime) override { HostBindings::RegisterCallbackShapes(runtime); }
    void CrossAdapterRegister(ScriptRuntime&) override {}
  };
  HotFixEnv env(std::make_shared<HostApiShapesOnly>());
  env.PlaceDownloaded();
  env.loader->Init();
  SceneNode& node = env.engine.CreateNode("tap");
  ScriptValue wrapper = HostHandles::Wrapper(env.Runtime(), HostHandles::ForNode(&node), "Quorvel.SceneNode");
  EXPECT_EQ(env.Call("SharedLibary.Events", "Listen", {wrapper}).Get<std::string>(), "listening");
  EXPECT_EQ(env.Call("SharedLibary.Net", "Create", {ScriptValue("http://127.0.0.1:9/x")}).Get<std::string>(),
            R"(Post http://127.0.0.1:9/x {"a":1})");
  // Making the delegate inside the script works and returns an ordinary script object. The refusal
  // comes when the host tries to convert it.
  ScriptObject isItem = env.Call("SharedLibary.Shapes", "IsItem").Get<ScriptObject>();
  EXPECT_THROW((void)env.Runtime().ToDelegate(isItem), ScriptError);
}

TEST_F(HotFixHostTest, RegisteredShapesOfBothTablesConvert) {
  ScriptRuntime& rt = env.Runtime();
  // Product rows (map, text array, bool) and base rows (predicate of object) side by side.
  for (const char* factory : {"Map", "Texts", "Flag", "IsItem"}) {
    ScriptObject d = env.Call("SharedLibary.Shapes", factory).Get<ScriptObject>();
    EXPECT_NO_THROW((void)rt.ToDelegate(d)) << factory;
  }
  // (bool) is registered by both tables and converts as one shape.
  rt.ToDelegate(env.Call("SharedLibary.Shapes", "Flag").Get<ScriptObject>()).Invoke({ScriptValue(true)});
  EXPECT_EQ(env.Journal(), "flag:True");
  // An engine UI callback made from a hot-fix action.
  auto onToggle = rt.ConvertDelegate<UiEvent<bool>::Listener>(env.Call("SharedLibary.Shapes", "Flag").Get<ScriptObject>());
  UiEvent<bool> changed;
  changed.AddListener(onToggle);
  changed.Invoke(false);
  EXPECT_EQ(env.Journal(), "flag:False");
  EXPECT_NO_THROW((void)rt.ToDelegate(env.Call("SharedLibary.Shapes", "TakesUiCallback").Get<ScriptObject>()));
  // A predicate of ScriptObject returns exactly the lambda's result.
  auto isItem = rt.ConvertDelegate<std::function<bool(const ScriptObject&)>>(env.Call("SharedLibary.Shapes", "IsItem").Get<ScriptObject>());
  EXPECT_TRUE(isItem(rt.CreateInstance("SharedLibary.Item", {ScriptValue("a"), ScriptValue(1)})));
  EXPECT_FALSE(isItem(rt.CreateInstance("SharedLibary.Entry")));
}

TEST_F(HotFixHostTest, RequestCallbacksSeeTheSameRequestObject) {
  ApiServer api;
  api.SetReply("/ok", {.status = 200, .body = "pong"});
  EXPECT_EQ(env.Call("SharedLibary.Net", "Create", {ScriptValue(api.Url("/ok"))}),
            ScriptValue("Post " + api.Url("/ok") + R"( {"a":1})"));
  // The call above returns before the reply is in. The callbacks need the environment pumped, so
  // the journal is read once no request is pending.
  ASSERT_TRUE(env.PumpUntil([&] { return HttpClient::Instance().pendingCount() == 0; }));
  // The script's own completion handler runs after the message's success handler, not instead.
  EXPECT_EQ(env.Journal(), "ok:pong,done:True:200/True");
  const auto recorded = api.Requests();
  const auto& headers = recorded.back().headers;
  EXPECT_TRUE(std::any_of(headers.begin(), headers.end(), [](const auto& h) { return h.first == "X-Test" && h.second == "1"; }));

  // No reply is set for this path, and the request is expected to end in its failure handler.
  EXPECT_EQ(env.Call("SharedLibary.Net", "Bare", {ScriptValue(api.Url("/missing"))}), ScriptValue("sent"));
  ASSERT_TRUE(env.PumpUntil([&] { return HttpClient::Instance().pendingCount() == 0; }));
  EXPECT_EQ(env.Journal(), "bare-fail");
}

// What an author's typed failure handler gets, for each way a request goes wrong; the last
// completion handler set runs after it.
TEST_F(HotFixHostTest, TypedFailuresSayStatusKindAndWhere) {
  ApiServer api;
  api.SetReply("/ok", {.status = 200, .body = "pong"});
  api.SetReply("/missing", {.status = 404, .body = "no such lesson"});
  api.SetFault("/slow", {.fault = ServerFault::Stall, .duration = std::chrono::milliseconds(3000)});
  const int closed = FreeLoopbackPort();
  struct Case {
    std::string url;
    std::string journal;
  } cases[] = {
      {api.Url("/ok"), "ok:pong,done"},
      {api.Url("/missing?token=secret"), "fail:404:HttpStatus:HTTP 404 from " + api.Url("/missing") + ":no such lesson,done"},
      {StringUtils::LinkText("http://127.0.0.1:", closed, "/x"), "fail:0:Refused:Couldn't connect to server"},
      {api.Url("/slow"), "fail:0:Timeout:Timeout was reached"},
  };
  // The client is one shared instance, so its timeout is remembered here and put back at the end.
  // The /slow reply stalls for 3000 ms, ten times the 300 ms set below, which makes that row time
  // out.
  const auto timeout = HttpClient::Instance().requestTimeout();
  HttpClient::Instance().SetRequestTimeout(std::chrono::milliseconds(300));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(env.Call("SharedLibary.Net", "Typed", {ScriptValue(c.url)}), ScriptValue("sent"));
    ASSERT_TRUE(env.PumpUntil([&] { return HttpClient::Instance().pendingCount() == 0; }));
    const std::string journal = env.Journal();
    // Just the start is compared, since the transport's message may go on with details that differ
    // between machines. The closing ",done" is checked separately.
    EXPECT_TRUE(journal.starts_with(c.journal)) << journal;
    EXPECT_TRUE(journal.ends_with(",done")) << journal;
    EXPECT_EQ(journal.find("secret"), std::string::npos) << journal;
  }
  HttpClient::Instance().SetRequestTimeout(timeout);
}

// The conveniences an author reaches for, through the host's own implementations.
TEST_F(HotFixHostTest, ConveniencesReachHotFixCode) {
  auto call = [&](const char* method, std::initializer_list<ScriptValue> args = {}) {
    return env.Call("SharedLibary.Conveniences", method, args).Get<std::string>();
  };
  // Hex 80 is 128, and 128 / 255 = 0.5019608. Six digits leave alpha at 1; eight digits carry it
  // last, and the leading # may be absent.
  EXPECT_EQ(call("Colour", {ScriptValue("#FF8000")}), "1,0.5019608,0,1|True");
  EXPECT_EQ(call("Colour", {ScriptValue("00000080")}), "0,0,0,0.5019608|True");
  const struct {
    const char* json;
    // The second row shows three rules: 72.6 is cut to 72 and not rounded, the tab inside
    // "ap\tple" is dropped, and a detail may name its word under "char" or "word". A reply without
    // a result and a text that is not JSON both read as null.
    const char* read;
  } speech[] = {
      {R"({"result":{"overall":86}})", "86"},
      {R"({"result":{"overall":72.6,"details":[{"char":"ap\tple","score":80},{"word":"pie","score":61}]}})", "72|apple=80|pie=61"},
      {R"({"error":"no microphone"})", "null"},
      {"not json", "null"},
  };
  for (const auto& s : speech) EXPECT_EQ(call("Speech", {ScriptValue(s.json)}), s.read) << s.json;
  EXPECT_EQ(call("Texts", {ScriptValue("student@example.cn")}), "True,False,False");
  EXPECT_EQ(call("Texts", {ScriptValue("园林")}), "False,True,True");
  EXPECT_EQ(call("Numbers"), "1,2,3,4,5|True|4,1|True");  // bit 2 set, then read
  env.WriteFile(env.storage.Path("hash.txt"), "abc");
  // Both halves are the MD5 of the three bytes "abc", first in upper case with the length 3 after
  // it, then in lower case.
  EXPECT_EQ(call("Hashes", {ScriptValue(env.storage.Path("hash.txt"))}),
            "900150983CD24FB0D6963F7D28E17F72:3|900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(call("TimeScale"), "0,1");
  SceneNode& node = env.engine.CreateNode("label");
  SceneNode& child = env.engine.CreateNode("child", &node);
  ScriptValue wrapper = HostHandles::Wrapper(env.Runtime(), HostHandles::ForNode(&node), "Quorvel.SceneNode");
  EXPECT_EQ(call("Enums", {wrapper}), "8,True,4,True");
  // The script was given the parent's wrapper alone, so layer 5 on the child shows that setting a
  // layer reaches the nodes below.
  EXPECT_EQ(child.layer(), 5);
}

TEST_F(HotFixHostTest, TheApiAddressIsReadable) {
  // The file has to be written before LoadGameConfig reads it, and the loaded config has to be in
  // the ManagerCenter before the script asks for the address.
  env.WriteConfig(R"({"version":"2.2.0","apiUrl":"https://api.example.cn"})");
  ManagerCenter::Singleton().Add(QuorvelManagerConstructor::LoadGameConfig());
  EXPECT_EQ(env.Call("SharedLibary.Net", "ApiUrl"), ScriptValue("https://api.example.cn"));
}

TEST_F(HotFixHostTest, HostCollectionsUseHotFixComparers) {
  ScriptRuntime& rt = env.Runtime();
  auto item = [&](const char* name, int rank) { return rt.CreateInstance("SharedLibary.Item", {ScriptValue(name), ScriptValue(rank)}); };
  auto eq = rt.CreateInstance("SharedLibary.ByName").HostObject<EqualityComparerAdapter::Adaptor>();
  ASSERT_TRUE(eq);
  // Hash and equality share one script comparer and must agree: if "anna" and "ANNA" hashed
  // differently, the set could keep both. As it is, three inserts leave two items, and "Bo" with
  // rank 9 is found because rank plays no part.
  std::unordered_set<ScriptObject, EqualityComparerAdapter::Hash, EqualityComparerAdapter::Equal> set(8, {eq}, {eq});
  set.insert(item("anna", 1));
  set.insert(item("ANNA", 2));
  set.insert(item("bo", 3));
  EXPECT_EQ(set.size(), 2u);
  EXPECT_TRUE(set.contains(item("Bo", 9)));

  auto byRank = rt.CreateInstance("SharedLibary.ByRank").HostObject<IComparerAdapter::Adaptor>();
  ASSERT_TRUE(byRank);
  std::vector<ScriptObject> items{item("c", 3), item("a", 1), item("b", 2)};
  // std::sort needs a strict "comes before", so equal ranks must give false; that is why the test
  // is Compare below zero.
  std::sort(items.begin(), items.end(), [&](const auto& x, const auto& y) { return byRank->Compare(x, y) < 0; });
  std::string order;
  for (const auto& i : items) order += i.ToString();
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(byRank->Compare(items[0], items[1]), -1);
  EXPECT_EQ(byRank->Compare(items[2], items[1]), 1);
  // The sorted list holds ranks 1, 2, 3, so items[1] is "b" with rank 2. It compares as 0 with "x"
  // of rank 2: the names differ but are not looked at.
  EXPECT_EQ(byRank->Compare(items[1], item("x", 2)), 0);

  auto three = rt.CreateInstance("SharedLibary.Rank", {ScriptValue(3)});
  auto comparable = three.HostObject<IComparableAdapter::Adaptor>();
  ASSERT_TRUE(comparable);
  EXPECT_EQ(comparable->CompareTo(rt.CreateInstance("SharedLibary.Rank", {ScriptValue(5)})), -1);
  EXPECT_EQ(comparable->GetHashCode(three), 0);  // no GetHashCode(object): 0, every time
  EXPECT_EQ(comparable->GetHashCode(three), 0);
  // The script's Equals returns a text here. The adapter must report an invalid cast and not read
  // the text as true or false.
  try {
    (void)comparable->Equals(three, three);
    FAIL() << "a text accepted as bool";
  } catch (const ScriptError& e) {
    EXPECT_TRUE(e.IsInvalidCast()) << e.what();
  }
}

// ---- Hot-fix log calls

TEST(HotFixLogTest, ReleaseDropsInformationAndWarningsDevelopmentKeepsThemWithTheStack) {
  struct Case {
    bool development;
    int lines;
  } cases[] = {{false, 2}, {true, 4}};
  const std::string separator = "\n" + std::string(59, '-') + "\n";
  for (const Case& c : cases) {
    HotFixEnv env;
    env.engine.log().setDevelopmentBuild(c.development);
    env.PlaceDownloaded();
    env.loader->Init();
    LogUtils::showLogFlag = true;  // not what decides for hot-fix messages
    // Entries from loading would otherwise be searched along with those of the call below.
    env.logs.Clear();
    env.Call("SharedLibary.Logs", "All", {ScriptValue("m")});
    struct Line {
      LogType type;
      const char* prefix;
      const char* text;
      bool development;
    } lines[] = {{LogType::Log, "D/[ClientLog]:", "m-log", true},
                 {LogType::Warning, "W/[ClientLog]:", "m-warn", true},
                 {LogType::Error, "E/[ClientLog]:", "m-error", false},
                 {LogType::Exception, "FAULT/[ClientLog]:", "m-exception", false}};
    int seen = 0;
    for (const auto& entry : env.logs.entries()) {
      for (const Line& line : lines) {
        // An entry counts when both type and text match, so unrelated log entries are passed over.
        // A message logged under the wrong type is not counted and shows up as a wrong total.
        if (entry.type != line.type || entry.text.find(line.text) == std::string::npos) continue;
        ++seen;
        EXPECT_TRUE(c.development || !line.development) << entry.text;
        EXPECT_EQ(entry.text.rfind(line.prefix, 0), 0u) << entry.text;
        // The script stack follows the line of 59 dashes, so the search for the calling frame
        // starts there and cannot be satisfied by the message itself.
        std::size_t at = entry.text.find(separator);
        ASSERT_NE(at, std::string::npos) << entry.text;
        EXPECT_NE(entry.text.find("at SharedLibary.Logs:All (string)", at), std::string::npos) << entry.text;
      }
    }
    EXPECT_EQ(seen, c.lines);
    // This sits inside the loop because the answer must be the same in both builds, including the
    // one that drops information and warnings.
    EXPECT_EQ(env.Call("SharedLibary.Logs", "Null"), ScriptValue("null reference"));
  }
}

}  // namespace
}  // namespace quorvel
