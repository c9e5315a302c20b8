// Native services, the prefs store, the user info record and the read-only dictionary, called from
// hot-fix code through the real bridge and the stand-in host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hot_fix_env.h"
#include "platform/os/network_reachability.h"
#include "servers/free_port.h"
#include "servers/nginx_server.h"
#include "support/temp_folder.h"
#include "native/android/gt_push_binding.h"
#include "core/manager_center.h"
#include "native/media_library.h"
#include "native/native_plugins.h"
#include "native/native_web_view.h"
#include "native/system_browser_web_view.h"
#include "engine/services/prefs_store.h"
#include "support/android_host.h"
#include "engine/services/engine_services.h"

namespace quorvel {
namespace {

using test::AndroidHost;
using test::HotFixEnv;

// Everything a test sets up on the fake host is static, so it is reset before the loader starts.
// The downloaded content has to be in place before Init, and the last Journal call throws away
// what start-up wrote, so each test reads just its own entries.
class NativeHostApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AndroidHost::Reset();
    env.PlaceDownloaded();
    env.loader->Init();
    env.Journal();
  }
  void TearDown() override { NativePlugins::ClearImplementations(); }
  // Unwraps the script method's result as text. An exception raised in the script comes out of the
  // call as ScriptError, which the user info test relies on.
  std::string Text(std::string_view method, std::initializer_list<ScriptValue> args = {}) {
    return env.Call("SharedLibary.NativeServices", method, args).Get<std::string>();
  }
  HotFixEnv env;
};

TEST_F(NativeHostApiTest, ScriptAsksTheDevice) {
  AndroidHost::Script("platform.channel", "store");
  AndroidHost::Script("platform.mute", "1");
  AndroidHost::Script("platform.micAuth", "2");
  EXPECT_EQ(Text("Device"), R"(store|1|||2|True)");
  // The first 36 characters are "Platform.getInstance" and its newline (21), "GetMute" and its
  // newline (8), and the first 7 letters of the third entry.
  EXPECT_EQ(AndroidHost::Journal().substr(0, 36), "Platform.getInstance\nGetMute\nGetChan");
  // Reading the journal empties it, so the last check sees just what Quit sent to the host.
  AndroidHost::Journal();
  env.Call("SharedLibary.NativeServices", "Quit");  // the test configuration names no model: standalone
  EXPECT_TRUE(env.engine.quitRequested());
  EXPECT_EQ(AndroidHost::Journal(), "");
}

// The machine's facts reach hot-fix code typed: a laptop's battery laid out as the kernel does, a
// microphone node and no camera, the network as the interfaces that are up give it.
TEST_F(NativeHostApiTest, ScriptReadsTheMachinesFactsTyped) {
  TempFolder machine;
  std::filesystem::create_directories(machine.Path("power/BAT0"));
  std::filesystem::create_directories(machine.Path("power/AC"));
  std::ofstream(machine.Path("power/AC/type")) << "Mains\n";
  std::ofstream(machine.Path("power/BAT0/type")) << "Battery\n";
  std::ofstream(machine.Path("power/BAT0/status")) << "Charging\n";
  std::ofstream(machine.Path("power/BAT0/capacity")) << "57\n";
  std::filesystem::create_directories(machine.Path("dev/snd"));
  std::ofstream(machine.Path("dev/snd/pcmC0D0c")) << "";
  setenv("QUORVEL_POWER_SUPPLY_DIR", machine.Path("power").c_str(), 1);
  AndroidHost::Script("platform.devDir", machine.Path("dev"));
  AndroidHost::Script("platform.mute", "1");
  const Reachability net = NetworkReachability::Current();
  const char* names[] = {"NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork"};
  const std::string expected = std::string("True|57|Charging|") + names[static_cast<int>(net)] + "|" +
                               (net != Reachability::NotReachable ? "True" : "False") + "|" +
                               (net == Reachability::ReachableViaLocalAreaNetwork ? "True" : "False") + "|True|Granted|NoDevice";
  EXPECT_EQ(Text("Facts"), expected);
  unsetenv("QUORVEL_POWER_SUPPLY_DIR");
}

TEST_F(NativeHostApiTest, ScriptStartsPushAndGetsItsPayloads) {
  AndroidHost::Script("push.clientId", "cid-9");
  AndroidHost::Script("push.payload.0", R"({"type":"payload","taskId":"t","msgId":"m","payload":"{\"title\":\"标题\",\"content\":\"内容\"}"})");
  EXPECT_EQ(Text("Push"), "standin-1.0|cid-9|True|True|True|False|True");
  env.engine.Step(1.0 / 60);  // the receiver registers before its first frame
  env.engine.Step(1.0 / 60);  // the client id and the payload arrive
  EXPECT_EQ(env.Journal(), "push:标题:内容");
  EXPECT_EQ(EngineServices::Prefs().GetString("GETUICID"), "cid-9");
  GTPushBinding::Reset();
}

// The product's web view from C#: a page from a loopback nginx is checked, then opened with the
// engine's URL opener; a missing page and a refused connection come back as failures.
TEST_F(NativeHostApiTest, ScriptOpensAWebPageThroughTheSystemBrowser) {
  TempFolder site;
  std::ofstream(site.Path("lesson.html")) << "<html><head><title>\n  第三课 园林 </title></head><body>x</body></html>";
  NginxServer nginx(site.path());
  auto webView = std::make_shared<NativeWebView>();
  webView->SetAdapter(std::make_shared<SystemBrowserWebView>());
  ManagerCenter::Singleton().Add(webView);  // as the product registers it
  std::vector<std::string> opened;
  env.engine.urlOpener().Replace([&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  struct Case {
    std::string url;
    const char* journal;
  } cases[] = {
      {nginx.Url("/lesson.html"), "loaded:第三课 园林"},
      {nginx.Url("/missing.html"), "failed:HTTP 404"},
      {"http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/", "failed:Couldn't connect to server"},
  };
  for (const Case& c : cases) {
    env.Call("SharedLibary.NativeServices", "WebPage", {ScriptValue(c.url)});
    std::string journal;
    ASSERT_TRUE(env.PumpUntil([&] { return !(journal = env.Journal()).empty(); })) << c.url;
    EXPECT_EQ(journal, c.journal) << c.url;
  }
  EXPECT_EQ(opened, std::vector<std::string>{nginx.Url("/lesson.html")});
}

// The three save forms end in the byte form, which the Android gallery does not answer; a missing
// URL or picture is logged on the way. The upload keeps its key and token and hears the host's answer.
TEST_F(NativeHostApiTest, ScriptSavesToTheGalleryAndUploads) {
  env.Call("SharedLibary.NativeServices", "SaveAndUpload", {ScriptValue(std::string("file:///nonexistent/7.png"))});
  EXPECT_TRUE(env.logs.Contains("[MediaLibrary] Texture download failed, URL=file:///nonexistent/7.png"));
  MediaLibrary* media = NativePlugins::mediaLibrary();
  EXPECT_EQ(media->m_key, "lessons/7.png");
  EXPECT_EQ(media->m_token, "token-7");
  env.engine.PostHostMessage("NativePlugins", "UpLoadImageFinished", "TRUE");
  env.engine.Step(1.0 / 60);
  EXPECT_EQ(env.Journal(), "uploaded:True");
}

TEST_F(NativeHostApiTest, ScriptShowsADialogAndPicksPhotos) {
  AndroidHost::Script("dialog.button", "4");
  env.Call("SharedLibary.NativeServices", "Dialog");
  // A frame is run before the journal is read, so a callback that waits for the engine loop has
  // arrived.
  env.engine.Step(1.0 / 60);
  EXPECT_EQ(env.Journal(), "remind");
  AndroidHost::Script("picker.paths", "/sd/1.jpg;/sd/2.jpg");
  env.Call("SharedLibary.NativeServices", "Photos");
  env.engine.Step(1.0 / 60);
  EXPECT_EQ(env.Journal(), "paths:/sd/1.jpg|/sd/2.jpg");
}

TEST_F(NativeHostApiTest, ScriptEvaluatesSpeech) {
  AndroidHost::Script("chivox.result.0", R"({"overall":80})");
  AndroidHost::Script("chivox.recordFile", "/rec/a.wav");
  EXPECT_EQ(env.Call("SharedLibary.NativeServices", "Speech").Get<std::int32_t>(), 0);
  env.engine.Step(1.0 / 60);
  EXPECT_EQ(env.Journal(), R"(init:True,answer:{"overall":80})");
  EXPECT_EQ(Text("StopSpeech"), "True:/rec/a.wav:False");
  (void)AndroidHost::Journal();
  EXPECT_EQ(Text("SpeechExtras"), "/rec/a.wav:True");
  EXPECT_EQ(AndroidHost::Journal(), "GetRecordFileName");
}

TEST_F(NativeHostApiTest, ScriptKeepsPrefsReadsUserInfoAndReadOnlyViews) {
  EXPECT_EQ(Text("Prefs"), "False:True:音量=3:False:True:True:dflt");
  EXPECT_FALSE(EngineServices::Prefs().HasKey("Quorvel.UserPrefs7"));
  EXPECT_EQ(Text("UserInfo", {ScriptValue(std::string(
                R"({"resultCode":0,"data":{"total":1,"rows":[{"id":7,"username":"张三","lockId":null}]}})"))}),
            "0:1:7/张三/111111111111111/True");
  EXPECT_EQ(Text("UserInfo", {ScriptValue(std::string(R"({"resultCode":3,"errMessage":"denied"})"))}), "3:denied");
  EXPECT_EQ(Text("UserInfo", {ScriptValue(std::string("null"))}), "null");
  EXPECT_THROW((void)Text("UserInfo", {ScriptValue(std::string("{"))}), ScriptError);
  EXPECT_EQ(Text("ReadOnly"), "2:True:True1:This dictionary is read-only");
}

}  // namespace
}  // namespace quorvel
