// DeviceAndroid: Device answered by the host's Platform instance, obtained once when the component
// is made. Without that instance (getInstance failed) every host operation raises an error.
#pragma once

#include "native/android/android_global_platform.h"
#include "native/device.h"

namespace quorvel {

class DeviceAndroid : public Device {
 public:
  DeviceAndroid();

  std::string GetURLConnection() override;
  std::string GetChannel() override;
  void GetMute(MuteHandler handler) override;
  MuteState GetMuteState() override;
  int GetCamAuth() override;
  int GetMicAuth() override;
  bool HasInstallWechat() override;
  bool HasInstallMirandel() override;
  bool OpenMirandel() override;
  void TelPhone(const std::string& phoneNumber) override;
  std::string GetFriendApp() override;
  std::string CallClientFun(const std::string& funName, const std::optional<FunParams>& args = std::nullopt) override;
  // Hands a client-function message to the host and gives its answer.
  std::string ReceiveFromU3D(const std::string& message);

  const JavaObject& PluginPlatform() const { return mPluginPlatform; }

 private:
  AndroidGlobalPlatform& Plugin{AndroidGlobalPlatform::Singleton()};
  JavaObject mPluginPlatform;
  // One call site per host method, resolved at its first call.
  JavaMethod mGetURLConnection{"GetURLConnection"}, mGetChannel{"GetChannel"}, mGetMute{"GetMute"};
  JavaMethod mGetCameraAuth{"GetCameraAuth"}, mGetMicAuth{"GetMicAuth"}, mIsWeixinAvilable{"isWeixinAvilable"};
  JavaMethod mHasInstallMirandel{"HasInstallMirandel"}, mOpenMirandel{"OpenMirandel"}, mTelPhone{"TelPhone"};
  JavaMethod mGetFriendApp{"GetFriendApp"}, mReceiveFromU3D{"ReceiveFromU3D"};
};

}  // namespace quorvel
