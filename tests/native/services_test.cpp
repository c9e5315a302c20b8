// The device's system proxy feeding the HTTP service, the push binding without its bridge, and the
// web view before and after an adapter.
#include <gtest/gtest.h>

#include "native/android/gt_push_binding.h"
#include "native/device.h"
#include "native/native_web_view.h"
#include "native/window_web_view.h"
#include "native_env.h"
#include "net/network_manager.h"
#include "platform/http/http.h"
#include "platform/notify/local_notifications.h"
#include "engine/services/engine_services.h"

namespace quorvel {
namespace {

using test::NativeEnv;
using test::Script;

TEST(SystemProxyTest, TheHostsProxyReachesTheHttpClient) {
  NativeEnv n;
  // The source is a callback, so the proxy is asked for when SetSystemProxy runs; each newly
  // scripted value needs another call to reach the client.
  NetWorkManager::SetSystemProxySource([] { return NativePlugins::device()->GetURLConnection(); });
  NetWorkManager service;
  Script("platform.proxy", "http://127.0.0.1:3128");
  service.SetSystemProxy();
  EXPECT_EQ(HttpClient::Instance().proxy(), "http://127.0.0.1:3128/");  // normalised by the URL parser
  Script("platform.proxy", "");
  service.SetSystemProxy();
  EXPECT_EQ(HttpClient::Instance().proxy(), "");
  // The source is static and would otherwise stay installed for later tests in this process.
  NetWorkManager::SetSystemProxySource(nullptr);
}

TEST(GTPushBindingTest, WithoutItsBridgeEveryOperationRaises) {
  NativeEnv n;
  // Drops whatever an earlier test left in the binding's static state, so the first use below has
  // to look for the bridge itself.
  GTPushBinding::Reset();
  Script("push.broken", "true");
  try {
    (void)GTPushBinding::getVersion();
    // Reached only if getVersion returns normally; the JavaError expected here jumps past it.
    FAIL() << "no error";
  } catch (const JavaError& e) {
    EXPECT_NE(std::string(e.what()).find("push SDK not available"), std::string::npos) << e.what();
  }
  EXPECT_THROW((void)GTPushBinding::setTag("a"), JavaError);
  EXPECT_THROW(GTPushBinding::resume(), JavaError);
  // There is no Reset here on purpose: the failures above must not be remembered, or this call
  // would still raise.
  Script("push.broken", "false");
  EXPECT_EQ(GTPushBinding::getVersion(), "standin-1.0");  // the SDK came up: the next use finds it
}

TEST(LocalNotificationsTest, WithoutADesktopServiceANotificationIsALogLine) {
  NativeEnv n;
  // Must come before Post, so that a desktop session running the tests is not used. The variable
  // stays unset for the rest of the process.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  LocalNotification note;
  note.id = 3;
  note.delayMs = 1000;
  note.title = "标题";
  note.text = "内容";
  note.largeIcon = "app_icon";
  note.channel = "lessons";
  EngineServices::Notifications().Post(note);
  // The two steps straddle the 1000 ms delay: at 0.5 s nothing may be logged yet, at 1.1 s the
  // note is due.
  n.env.engine.Step(0.5);
  EXPECT_FALSE(n.env.logs.Contains("[Notification]"));
  n.env.engine.Step(0.6);
  EXPECT_TRUE(n.env.logs.Contains("[Notification] id=3 channel=lessons icon=app_icon title=标题 text=内容"));
  ASSERT_EQ(EngineServices::Notifications().shown().size(), 1u);
}

// Writes each call with its arguments into one string, so a single comparison checks which calls
// arrived, their values and their order.
class RecordingAdapter : public INativeWebViewAdapter {
 public:
  std::string calls;
  void Init(SceneNode*, float w, float h) override { calls += "Init" + std::to_string(int(w)) + "x" + std::to_string(int(h)) + ";"; }
  // Answers through the complete handler before returning, so a test can check the result without
  // stepping frames. The second handler is ignored.
  void Load(const std::string& url, TextsHandler complete, TextsHandler, bool skip, const std::string& access) override {
    calls += "Load " + url + (skip ? " skip " : " ") + access + ";";
    if (complete) complete(url, "ok");
  }
  void LoadHtml(const std::string& html, const std::string&) override { calls += "LoadHtml " + html + ";"; }
  void RegisterFunction(const std::string& name, FunctionHandler) override { calls += "Register " + name + ";"; }
  void Hide() override { calls += "Hide;"; }
  void Destory() override { calls += "Destory;"; }
  void SetUserAgent(const std::string& t) override { calls += "UA " + t + ";"; }
  void CallFunction(const std::string& m, const std::string& t) override { calls += "Call " + m + "(" + t + ");"; }
  void GoBack() override { calls += "Back;"; }
  void GoForward() override { calls += "Forward;"; }
  void Reload() override { calls += "Reload;"; }
  void CleanCache() override { calls += "Clean;"; }
  // Records only whether a handler was given; it is neither kept nor called.
  void SetClosedHandler(std::function<void()> closed) override { calls += closed ? "Closed;" : "NoClosed;"; }
};

TEST(NativeWebViewTest, ForwardsToItsAdapterAndDoesNothingWithout) {
  // The same view serves both halves. Calls made before the adapter is set are dropped, not
  // replayed: the recorded string starts with Init640x480, not Init1x1.
  NativeWebView view;
  // Before an adapter: nothing happens and nothing fails.
  view.Init(nullptr, 1, 1);
  view.Load("http://127.0.0.1/", nullptr, nullptr, false, "");
  view.CallFunction("f", "x");
  view.Destory();
  // Held here as well as by the view, so the record can be read at the end.
  auto adapter = std::make_shared<RecordingAdapter>();
  std::string done;
  view.SetAdapter(adapter).Init(nullptr, 640, 480);
  view.Load("http://127.0.0.1/a", [&](const std::string& a, const std::string& b) { done = a + "|" + b; }, nullptr, true, "/r");
  view.SetUserAgent("q/1");
  view.CallFunction("score", "90");
  view.GoBack();
  view.Reload();
  view.Hide();
  view.SetClosedHandler([] {});
  EXPECT_EQ(adapter->calls, "Init640x480;Load http://127.0.0.1/a skip /r;UA q/1;Call score(90);Back;Reload;Hide;Closed;");
  EXPECT_EQ(done, "http://127.0.0.1/a|ok");
}

// A page's message is outside input: only {name, args: {flat values}} reaches a registered function.
TEST(WindowWebViewTest, APagesMessageReachesAFunctionOnlyInItsShape) {
  // In the last case the value alone has kMostMessage characters, so the JSON around it pushes the
  // message over that length.
  struct Case {
    std::string json;
    std::optional<std::string> seen;  // "name:k=v,..." or nullopt: refused
  } cases[] = {
      {R"({"name":"submit","args":{"score":90,"who":"小明","ok":true,"none":null}})", "submit:none=,ok=true,score=90,who=小明"},
      {R"({"name":"ping"})", "ping:"},
      {R"({"name":"f","args":{"deep":{"a":1}}})", std::nullopt},
      {R"({"name":"f","args":[1]})", std::nullopt},
      {R"({"args":{}})", std::nullopt},
      {R"("submit")", std::nullopt},
      {"{", std::nullopt},
      {R"({"name":"f","args":{"a":")" + std::string(WindowWebView::kMostMessage, 'x') + R"("}})", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<WindowWebView::Call> call = WindowWebView::ParseMessage(c.json);
    std::optional<std::string> seen;
    if (call) {
      seen = call->name + ":";
      // A comma goes before each pair except the first, which is recognised by the colon after the
      // name. The arguments are expected in key order, not message order: score is sent first but
      // listed after none and ok.
      for (const auto& [k, v] : call->args) *seen += (seen->back() == ':' ? "" : ",") + k + "=" + v;
    }
    // The cut keeps a failure on the oversized case readable.
    EXPECT_EQ(seen, c.seen) << c.json.substr(0, 80);
  }
}

// Hot-fix code names the page's function; the text goes in as a string literal, never as script.
TEST(WindowWebViewTest, CallFunctionQuotesTheTextAndRefusesANameThatIsNotOne) {
  // The quotes inside the text come out escaped, so the alert stays part of the string argument. A
  // dotted path is accepted as a name.
  EXPECT_EQ(WindowWebView::FunctionCallScript("lesson.score", "9\"); alert(1); (\""), std::string("lesson.score(\"9\\\"); alert(1); (\\\"\")"));
  // In the raw literal, \n is a backslash and an n: the line break must be escaped, as a bare one
  // would end the script's string literal early.
  EXPECT_EQ(WindowWebView::FunctionCallScript("show", "行\n"), R"(show("行\n"))");
  // Dots may only join non-empty parts, so a leading or trailing one is refused, as are an empty
  // name, spaces, and brackets.
  for (const char* bad : {"", "alert(1);f", "a b", ".f", "f.", "f()"}) EXPECT_FALSE(WindowWebView::FunctionCallScript(bad, "x")) << bad;
}

}  // namespace
}  // namespace quorvel
