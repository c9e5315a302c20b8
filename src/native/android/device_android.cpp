#include "native/android/device_android.h"

#include "native/android/player_activity_agent.h"

namespace quorvel {

DeviceAndroid::DeviceAndroid()
    : mPluginPlatform(Plugin.CallStatic<JavaObject>("getInstance", {PlayerActivityAgent::CurrentActivity()})) {}

std::string DeviceAndroid::GetURLConnection() { return CallJava<std::string>(mPluginPlatform, "GetURLConnection"); }
std::string DeviceAndroid::GetChannel() { return CallJava<std::string>(mPluginPlatform, "GetChannel"); }

void DeviceAndroid::GetMute(MuteHandler handler) {
  const bool muted = IsMuted();
  if (handler) handler(muted ? "1" : "0");
}

bool DeviceAndroid::IsMuted() { return CallJava<int>(mPluginPlatform, "GetMute") != 0; }

int DeviceAndroid::GetCamAuth() { return CallJava<int>(mPluginPlatform, "GetCameraAuth"); }
int DeviceAndroid::GetMicAuth() { return CallJava<int>(mPluginPlatform, "GetMicAuth"); }
bool DeviceAndroid::HasInstallWechat() { return CallJava<bool>(mPluginPlatform, "isWeixinAvilable"); }
bool DeviceAndroid::HasInstallMirandel() { return CallJava<bool>(mPluginPlatform, "HasInstallMirandel"); }
bool DeviceAndroid::OpenMirandel() { return CallJava<bool>(mPluginPlatform, "OpenMirandel"); }
// The host dials its own service line; the number asked for is not handed over.
void DeviceAndroid::TelPhone(const std::string&) { CallJava(mPluginPlatform, "TelPhone"); }
std::string DeviceAndroid::GetFriendApp() { return CallJava<std::string>(mPluginPlatform, "GetFriendApp"); }

std::string DeviceAndroid::CallClientFun(const std::string& funName, const std::optional<FunParams>& args) {
  return ReceiveFromU3D(ClientFunMessage(funName, args));
}

std::string DeviceAndroid::ReceiveFromU3D(const std::string& message) {
  return CallJava<std::string>(mPluginPlatform, "ReceiveFromU3D", {message});
}

}  // namespace quorvel
