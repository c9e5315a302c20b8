// ChivoxInterface: one platform's speech-evaluation engine behind ChivoxEngine. Configuration and
// request texts are the caller's JSON, passed through unchanged; answers come back later through
// OnCallBack and OnChivoxInitComplete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvel {

class ChivoxInterface {
 public:
  using ResultHandler = std::function<void(const std::string& result)>;
  using CompleteHandler = std::function<void(bool succeeded)>;
  using VolumeHandler = std::function<void(float volume)>;

  virtual ~ChivoxInterface() = default;

  VolumeHandler VolumeAction;

  virtual void ChivoxNew(const std::string& jsonConfig, CompleteHandler complete) = 0;
  virtual int ChivoxStart(const std::string& jsonParam, ResultHandler callback) = 0;
  virtual std::string ChivoxStop() = 0;
  virtual int ChivoxDelete() = 0;
  virtual void AiengineOpt(int opt, const std::string& data, int size) { (void)opt, (void)data, (void)size; }
  virtual std::string GenSerialnumber(const std::string& appKey, const std::string& secretKey) = 0;
  virtual void ChivoxFeed(const std::vector<std::uint8_t>& data) { (void)data; }
  virtual void OnCallBack(const std::string& message) = 0;
  virtual bool IsRecording() = 0;
  virtual void PutbackAudio() {}
  virtual std::string GetSerialnumber() { return "serial_number"; }
  virtual std::string GetDeviceID() { return "device_id"; }
  virtual void OnChivoxInitComplete(bool succeeded) = 0;
  virtual std::string GetRecordFile() { return {}; }
};

}  // namespace quorvel
