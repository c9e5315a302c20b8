// ChivoxEngine: the process-wide speech-evaluation facade. Every operation goes to the platform's
// ChivoxInterface, made on first use by the factory the platform registered (UsePlatform).
//
//   ChivoxEngine::Singleton().ChivoxNew(config, [](bool ok) { ... });   // wait for this answer
//   ChivoxEngine::Singleton().ChivoxStart(request, [](const std::string& result) { ... });
//   std::string recordFile = ChivoxEngine::Singleton().ChivoxStop();
//
// Main thread only. Without a registered platform every operation throws std::logic_error.
#pragma once

#include <functional>
#include <memory>

#include "native/chivox_interface.h"

namespace quorvel {

class ChivoxEngine {
 public:
  static ChivoxEngine& Singleton();
  static void UsePlatform(std::function<std::unique_ptr<ChivoxInterface>()> factory);

  ChivoxInterface& native();

  void ChivoxNew(const std::string& jsonConfig, ChivoxInterface::CompleteHandler complete) { native().ChivoxNew(jsonConfig, std::move(complete)); }
  int ChivoxStart(const std::string& jsonParam, ChivoxInterface::ResultHandler callback) { return native().ChivoxStart(jsonParam, std::move(callback)); }
  void ChivoxFeed(const std::vector<std::uint8_t>& data) { native().ChivoxFeed(data); }
  std::string ChivoxStop() { return native().ChivoxStop(); }
  int ChivoxDelete() { return native().ChivoxDelete(); }
  void OnCallBack(const std::string& message) { native().OnCallBack(message); }
  bool IsRecording() { return native().IsRecording(); }
  void PutbackAudio() { native().PutbackAudio(); }
  void AiengineOpt(int opt, const std::string& data, int size) { native().AiengineOpt(opt, data, size); }
  std::string GenSerialnumber(const std::string& appKey, const std::string& secretKey) { return native().GenSerialnumber(appKey, secretKey); }
  std::string GetSerialnumber() { return native().GetSerialnumber(); }
  std::string GetDeviceID() { return native().GetDeviceID(); }
  void OnChivoxInitComplete(bool succeeded) { native().OnChivoxInitComplete(succeeded); }
  std::string GetRecordFile() { return native().GetRecordFile(); }

  // Drops the platform engine, so the next use makes a fresh one (tests).
  void Reset() { m_native.reset(); }

 private:
  ChivoxEngine() = default;
  std::unique_ptr<ChivoxInterface> m_native;
};

}  // namespace quorvel
