/*
 * Forwards device queries and actions to one Java object and converts the answers to C++ types.
 * Two paths do more than forward: the mute reading is mapped to three states and from there to a
 * text for the handler, and a client function is first packed into a single message, which leaves
 * through the same call as a ready-made one.
 */
#include "native/android/device_android.h"

#include "native/android/player_activity_agent.h"

namespace quorvel {

// Plugin must stay declared before mPluginPlatform: members are initialised in declaration order,
// and this initialiser already uses the reference.
DeviceAndroid::DeviceAndroid()
    : mPluginPlatform(Plugin.CallStatic<JavaObject>("getInstance", {PlayerActivityAgent::CurrentActivity()})) {}

std::string DeviceAndroid::GetURLConnection() { return CallJava<std::string>(mGetURLConnection, mPluginPlatform); }
std::string DeviceAndroid::GetChannel() { return CallJava<std::string>(mGetChannel, mPluginPlatform); }

// The handler runs before this returns, and the host is asked even when the handler is empty.
void DeviceAndroid::GetMute(MuteHandler handler) {
  const MuteState state = GetMuteState();
  if (handler) handler(state == MuteState::Muted ? "1" : state == MuteState::Unmuted ? "0" : "-1");
}

// The host's int: non-zero is muted, but a negative one says the mixer could not be read.
MuteState DeviceAndroid::GetMuteState() {
  const int answer = CallJava<int>(mGetMute, mPluginPlatform);
  // The sign is tested first because a negative answer is also non-zero: -1 gives Unknown, 0
  // Unmuted, 2 Muted.
  return answer < 0 ? MuteState::Unknown : answer == 0 ? MuteState::Unmuted : MuteState::Muted;
}

int DeviceAndroid::GetCamAuth() { return CallJava<int>(mGetCameraAuth, mPluginPlatform); }
int DeviceAndroid::GetMicAuth() { return CallJava<int>(mGetMicAuth, mPluginPlatform); }
bool DeviceAndroid::HasInstallWechat() { return CallJava<bool>(mIsWeixinAvilable, mPluginPlatform); }
bool DeviceAndroid::HasInstallMirandel() { return CallJava<bool>(mHasInstallMirandel, mPluginPlatform); }
bool DeviceAndroid::OpenMirandel() { return CallJava<bool>(mOpenMirandel, mPluginPlatform); }
// The host dials its own service line; the number asked for is not handed over.
void DeviceAndroid::TelPhone(const std::string&) { CallJava(mTelPhone, mPluginPlatform); }
std::string DeviceAndroid::GetFriendApp() { return CallJava<std::string>(mGetFriendApp, mPluginPlatform); }

std::string DeviceAndroid::CallClientFun(const std::string& funName, const std::optional<FunParams>& args) {
  return ReceiveFromU3D(ClientFunMessage(funName, args));
}

std::string DeviceAndroid::ReceiveFromU3D(const std::string& message) {
  return CallJava<std::string>(mReceiveFromU3D, mPluginPlatform, {message});
}

}  // namespace quorvel
