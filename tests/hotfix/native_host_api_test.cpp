// Native services, the prefs store, the user info record and the read-only dictionary, called from
// hot-fix code through the real bridge and the stand-in host.
#include <gtest/gtest.h>

#include "hot_fix_env.h"
#include "native/native_plugins.h"
#include "platform/prefs/prefs_store.h"
#include "support/android_host.h"
#include "engine/services/engine_services.h"

namespace quorvel {
namespace {

using test::AndroidHost;
using test::HotFixEnv;

class NativeHostApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AndroidHost::Reset();
    env.PlaceDownloaded();
    env.loader->Init();
    env.Journal();
  }
  void TearDown() override { NativePlugins::ClearImplementations(); }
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
  EXPECT_EQ(AndroidHost::Journal().substr(0, 36), "Platform.getInstance\nGetMute\nGetChan");
  AndroidHost::Journal();
  env.Call("SharedLibary.NativeServices", "Quit");  // the test configuration names no model: standalone
  EXPECT_TRUE(env.engine.quitRequested());
  EXPECT_EQ(AndroidHost::Journal(), "");
}

TEST_F(NativeHostApiTest, ScriptShowsADialogAndPicksPhotos) {
  AndroidHost::Script("dialog.button", "4");
  env.Call("SharedLibary.NativeServices", "Dialog");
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
