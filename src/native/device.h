// Device: what the shell and the hot-fix code ask the phone about itself (mute state, channel,
// system proxy, installed apps, permissions) and ask the host to do (call, hand over a JSON text,
// leave the app). This base answers for a platform without the host: fixed values and a log line
// naming the platform an operation needs; DeviceAndroid asks the host. The component also receives
// the speech engine's two host messages.
//
//   Device* device = NativePlugins::device();
//   device->GetMute([](const std::string& muted) { ... });   // "1", "0" or "-1" (unknown), on Android
//   device->QuitApp();
//   if (device->GetBattery().percent < 10) ...;               // this machine's facts, typed
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/host_message.h"
#include "engine/engine.h"
#include "platform/os/network_reachability.h"
#include "platform/os/power_supply.h"

namespace quorvel {

// The output's mute as the machine's mixer gives it; Unknown where no mixer answers.
enum class MuteState : int {
  Unknown = -1,  // no mixer to ask, or its answer was not understood
  Unmuted = 0,
  Muted = 1,
};

class Device : public Component {
 public:
  using MuteHandler = std::function<void(const std::string& muted)>;
  // Name/value pairs of a client function, in the order given.
  using FunParams = HostMessage::Params;

  Device();

  virtual std::string GetURLConnection();
  virtual std::string GetChannel();
  virtual std::string GetDeviceName();
  virtual std::string GetIdentifier();
  virtual std::string GetTotalMemory();
  virtual void OpenAppStore(const std::string& url);
  virtual void GetMute(MuteHandler handler);
  virtual int GetCamAuth();
  virtual int GetMicAuth();
  virtual bool HasInstallWechat();
  virtual bool HasInstallMirandel();
  virtual bool OpenMirandel();
  virtual void TelPhone(const std::string& phoneNumber);
  virtual void SystemMute(int code);
  virtual void OpenSystemSetting();
  virtual std::string GetFriendApp();
  // The client-function message (HostMessage::Envelope); "params" only when a map is given.
  virtual std::string CallClientFun(const std::string& funName, const std::optional<FunParams>& args = std::nullopt);
  // The host's mute, typed (Unknown here, with GetMute's log line); GetMute hands it as "1", "0"
  // or, unknown, "-1". IsMuted is true only for Muted.
  virtual MuteState GetMuteState();
  bool IsMuted() { return GetMuteState() == MuteState::Muted; }

  // Facts of this machine, typed (beside the text-typed calls above): the battery (kernel
  // power-supply class), the network (the interfaces that are up), free storage where the app
  // keeps its data (bytes; -1 when unknown).
  BatteryReading GetBattery();
  Reachability GetNetworkState();
  bool IsConnectNet();   // reachable over any network
  bool IsWifiConnect();  // over a local-area network (Wi-Fi or Ethernet), not only mobile data
  std::int64_t GetFreeStorage();

  // Hosted in a native app: the host is told "backToNative"; otherwise the process ends.
  void QuitApp();
  // Host messages of the speech engine.
  void OnChivoxMessageReceived(const std::string& message);
  void OnChivoxInitComplete(const std::string& text);

 protected:
  static std::string ClientFunMessage(const std::string& funName, const std::optional<FunParams>& args);
};

}  // namespace quorvel
