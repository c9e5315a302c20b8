// Device facts and actions through the stand-in host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/manager_center.h"
#include "core/game_config.h"
#include "engine/device_facts.h"
#include "product/quorvel_manager_constructor.h"
#include "native/device.h"
#include "native_env.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using test::HostJournal;
using test::NativeEnv;
using test::Script;

TEST(DeviceTest, GetMuteAsksTheHostWithAndWithoutAHandler) {
  NativeEnv n;
  Device* device = NativePlugins::device();
  (void)HostJournal();
  struct Case {
    const char* hostAnswer;
    const char* seen;
    // A host answer of 3 is normalised: the handler gets "1" and the state is Muted, while -1
    // stays Unknown in both forms.
    MuteState state;
  } cases[] = {{"0", "0", MuteState::Unmuted}, {"3", "1", MuteState::Muted}, {"-1", "-1", MuteState::Unknown}};
  for (const Case& c : cases) {
    Script("platform.mute", c.hostAnswer);
    std::string seen;
    device->GetMute([&](const std::string& muted) { seen = muted; });
    EXPECT_EQ(seen, c.seen) << c.hostAnswer;
    EXPECT_EQ(device->GetMuteState(), c.state) << c.hostAnswer;
    EXPECT_EQ(device->IsMuted(), c.state == MuteState::Muted) << c.hostAnswer;
  }
  device->GetMute(nullptr);
  // Ten entries: three cases with three queries each (GetMute, GetMuteState, IsMuted), plus the
  // call with a null handler. Each query asks the host anew, so a cached value would shorten this
  // list.
  EXPECT_EQ(HostJournal(), "GetMute\nGetMute\nGetMute\nGetMute\nGetMute\nGetMute\nGetMute\nGetMute\nGetMute\nGetMute");
}

// Unscripted, the host asks the sound server's client; whatever it cannot read is unknown, never
// "not muted". Stand-ins of the client print what pactl prints, or fail as it does without a server.
TEST(DeviceTest, TheMuteComesFromTheMixerAndUnknownStaysUnknown) {
  NativeEnv n;
  TempFolder bin;
  struct Case {
    const char* script;  // the client's body; null: no client at all
    MuteState state;
  } cases[] = {
      {"echo 'Mute: yes'", MuteState::Muted},
      {"echo 'Mute: no'", MuteState::Unmuted},
      {"echo 'Connection failure: Connection refused' >&2; exit 1", MuteState::Unknown},
      {"echo 'Stumm: ja'", MuteState::Unknown},
      {nullptr, MuteState::Unknown},
  };
  Device* device = NativePlugins::device();
  for (const Case& c : cases) {
    const std::string client = bin.Path("pactl");
    // Clears the previous case's client; without this the null case would still find a script at
    // that path.
    std::filesystem::remove(client);
    if (c.script) {
      // The script exits with 2 unless it gets exactly these arguments, so a changed command line
      // would turn the Muted and Unmuted cases into Unknown. The temporary stream closes at the
      // end of the statement, before anything runs the file.
      std::ofstream(client) << "#!/bin/sh\n[ \"$*\" = 'get-sink-mute @DEFAULT_SINK@' ] || exit 2\n" << c.script << "\n";
      // A newly written file has no execute permission, and without it the client could not be
      // started.
      std::filesystem::permissions(client, std::filesystem::perms::owner_all);
    }
    Script("platform.pactl", client);
    std::string seen;
    device->GetMute([&](const std::string& muted) { seen = muted; });
    EXPECT_EQ(device->GetMuteState(), c.state) << (c.script ? c.script : "no client");
    // The handler's text has to agree with the state: "1" for Muted, "0" for Unmuted and "-1" for
    // Unknown.
    EXPECT_EQ(seen, c.state == MuteState::Muted ? "1" : c.state == MuteState::Unmuted ? "0" : "-1");
  }
}

TEST(DeviceTest, ClientFunctionsAreOneCompactMessage) {
  NativeEnv n;
  // The plain facade returns the message it built, which lets the exact JSON be checked without a
  // host.
  Device plain;
  EXPECT_EQ(plain.CallClientFun("backToNative"), R"({"funName":"backToNative"})");
  // Parameters keep the order given, url before a. Quotes are escaped, while slashes and non-ASCII
  // text stay as they are.
  EXPECT_EQ(plain.CallClientFun("share", Device::FunParams{{"url", "http://x/\"q\""}, {"a", "中"}}),
            R"({"funName":"share","params":{"url":"http://x/\"q\"","a":"中"}})");
  // An empty parameter set still writes "params":{}; only leaving the argument out drops the key.
  EXPECT_EQ(plain.CallClientFun("f", Device::FunParams{}), R"({"funName":"f","params":{}})");

  Device* device = NativePlugins::device();
  (void)HostJournal();
  // The registered implementation sends the same message to the host and returns the host's answer
  // instead.
  Script("platform.receiveFromU3D", "taken");
  EXPECT_EQ(device->CallClientFun("backToNative"), "taken");
  EXPECT_EQ(HostJournal(), R"(ReceiveFromU3D({"funName":"backToNative"}))");
}

TEST(DeviceTest, QuitAppEndsTheProcessOnlyWhenStandalone) {
  struct Case {
    const char* model;
    bool quits;
    const char* host;
  } cases[] = {
      {"standalone", true, ""},
      {"native", false, R"(ReceiveFromU3D({"funName":"backToNative"}))"},
  };
  for (const Case& c : cases) {
    // A new environment for each case keeps one case's quit request and configuration out of the
    // next.
    NativeEnv n;
    n.env.WriteConfig(std::string(R"({"version":"2.2.0","model":")") + c.model + "\"}");
    // The configuration file has to be written before this loads it, and the manager has to be in
    // place before QuitApp runs.
    ManagerCenter::Singleton().Add(QuorvelManagerConstructor::LoadGameConfig());
    Device* device = NativePlugins::device();
    (void)HostJournal();
    device->QuitApp();
    // The two models exclude each other: standalone requests the quit and leaves the host alone,
    // native sends backToNative and keeps the engine running.
    EXPECT_EQ(n.env.engine.quitRequested(), c.quits) << c.model;
    EXPECT_EQ(HostJournal(), c.host) << c.model;
  }
}

TEST(DeviceTest, HostAnswersAndTheNumberNeverHandedOver) {
  NativeEnv n;
  Script("platform.channel", "store-7");
  Script("platform.proxy", "http://127.0.0.1:3128");
  Script("platform.mirandel", "true");
  Script("platform.micAuth", "2");
  Device* device = NativePlugins::device();
  (void)HostJournal();
  EXPECT_EQ(device->GetChannel(), "store-7");
  EXPECT_EQ(device->GetURLConnection(), "http://127.0.0.1:3128");
  EXPECT_TRUE(device->HasInstallMirandel());
  EXPECT_TRUE(device->OpenMirandel());
  EXPECT_FALSE(device->HasInstallWechat());
  EXPECT_EQ(device->GetMicAuth(), 2);
  device->TelPhone("13800138000");
  EXPECT_EQ(HostJournal(), "GetChannel\nGetURLConnection\nHasInstallMirandel\nOpenMirandel\nisWeixinAvilable\nGetMicAuth\nTelPhone()");
  const std::string memory = device->GetTotalMemory();
  // Compared with the same local source, so the test holds on a machine with any amount of memory.
  EXPECT_EQ(memory, std::to_string(DeviceFacts::Local().systemMemorySize()) + "MB");
  EXPECT_EQ(device->GetDeviceName(), DeviceFacts::Local().model());
}

TEST(DeviceTest, WithoutTheHostInstanceEveryHostOperationRaises) {
  NativeEnv n;
  // Set before the first access, because the failed getInstance call is logged while the component
  // is being made.
  Script("platform.broken", "true");
  Device* device = NativePlugins::device();
  // The component exists even so; the failure shows only when an operation needs the host, and
  // then as a JavaError rather than a default value.
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(n.env.logs.Contains("Could not call class method getInstance of class com.veltrop.common.device.Platform"));
  EXPECT_THROW((void)device->GetChannel(), JavaError);
  EXPECT_THROW(device->GetMute(nullptr), JavaError);
  EXPECT_EQ(device->GetDeviceName(), DeviceFacts::Local().model());  // the engine's own facts still answer
}

}  // namespace
}  // namespace quorvel
