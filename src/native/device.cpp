/*
 * Answers device questions with fixed values, with facts of the local machine, or with a log line
 * where another platform is needed. Texts from the host take the other direction: the constructor
 * exposes two method names, and what arrives under them is passed to the process-wide
 * ChivoxEngine. The network questions all rest on one reading, GetNetworkState.
 */
#include "native/device.h"

#include <cstdint>

#include "core/host_call_out.h"
#include "engine/device_facts.h"
#include "logging/log_utils.h"
#include "native/chivox_engine.h"
#include "platform/fs/file_system.h"
#include "util/string_utils.h"

namespace quorvel {

Device::Device() {
  // These names are what a host message must carry to get here. The lambdas hold this, so they may
  // run only while the device lives.
  ExposeMethod("OnChivoxMessageReceived", [this](const std::string& text) { OnChivoxMessageReceived(text); });
  ExposeMethod("OnChivoxInitComplete", [this](const std::string& text) { OnChivoxInitComplete(text); });
}

std::string Device::GetURLConnection() {
  LogUtils::Log("mobile only");
  return {};
}

std::string Device::GetChannel() { return "Android"; }
std::string Device::GetDeviceName() { return DeviceFacts::Local().model(); }
std::string Device::GetIdentifier() { return DeviceFacts::Local().uniqueIdentifier(); }
std::string Device::GetTotalMemory() { return StringUtils::LinkText(std::to_string(DeviceFacts::Local().systemMemorySize()), "MB"); }
void Device::OpenAppStore(const std::string&) { LogUtils::Log("ios only!"); }
// The handler is dropped uncalled, so a caller must not wait for an answer here.
void Device::GetMute(MuteHandler) { LogUtils::Log("Mobile Only"); }
int Device::GetCamAuth() { return 0; }
int Device::GetMicAuth() { return 0; }

bool Device::HasInstallWechat() {
  LogUtils::Log("mobole only");
  return false;
}

bool Device::HasInstallMirandel() {
  LogUtils::Log("mobole only");
  return false;
}

bool Device::OpenMirandel() {
  LogUtils::Log("mobole Only");
  return false;
}

void Device::TelPhone(const std::string&) { LogUtils::Log("mobole onley"); }
void Device::SystemMute(int) { LogUtils::Log("iOS Only"); }
void Device::OpenSystemSetting() { LogUtils::Log("iOS Only"); }

std::string Device::GetFriendApp() {
  LogUtils::Log("mobile only");
  return {};
}

std::string Device::CallClientFun(const std::string& funName, const std::optional<FunParams>& args) {
  return ClientFunMessage(funName, args);
}

// A given but empty list still takes the two-argument envelope; only nullopt leaves the parameters
// out.
std::string Device::ClientFunMessage(const std::string& funName, const std::optional<FunParams>& args) {
  return args ? HostMessage::Envelope(funName, *args) : HostMessage::Envelope(funName);
}

MuteState Device::GetMuteState() {
  LogUtils::Log("Mobile Only");
  return MuteState::Unknown;
}

BatteryReading Device::GetBattery() { return PowerSupply::Battery(); }
Reachability Device::GetNetworkState() { return NetworkReachability::Current(); }
bool Device::IsConnectNet() { return GetNetworkState() != Reachability::NotReachable; }
bool Device::IsWifiConnect() { return GetNetworkState() == Reachability::ReachableViaLocalAreaNetwork; }

std::int64_t Device::GetFreeStorage() {
  const std::optional<std::uint64_t> free = FileSystem::FreeSpace(engine().storage().persistentDataPath());
  // One result covers two cases: no reading, and a size above INT64_MAX, which the cast would turn
  // negative (2^63 would become INT64_MIN).
  if (!free || *free > static_cast<std::uint64_t>(INT64_MAX)) return -1;
  return static_cast<std::int64_t>(*free);
}

// The shell's one way out; on Android its messages reach the host through this facade's route.
void Device::QuitApp() { HostCallOut::QuitApp(); }

void Device::OnChivoxMessageReceived(const std::string& message) { ChivoxEngine::Singleton().OnCallBack(message); }

void Device::OnChivoxInitComplete(const std::string& text) {
  // An empty text carries no verdict, so the engine hears nothing. Otherwise "1" means success and
  // "0" failure.
  if (text.empty()) return;
  ChivoxEngine::Singleton().OnChivoxInitComplete(StringUtils::StringToInt(text) == 1);
}

}  // namespace quorvel
