// ChivoxAndroid: the speech engine of the Android host, through the helper "com.chivox.AIEngineHelper"
// (a fresh getInstance for every call). The helper's answers arrive as host messages on the Device
// component and reach the handlers stored here. The helper records; the shell scores what it
// recorded (ChivoxScoring), asked through the scorer handed to the helper.
#pragma once

#include <memory>

#include "native/chivox_interface.h"
#include "platform/java/java_bridge.h"

namespace quorvel {

class ChivoxAndroid : public ChivoxInterface {
 public:
  // Hands the helper a volume listener (its onData does nothing) and the scorer it asks at the end
  // of each recording, on the helper's own thread.
  ChivoxAndroid();

  void ChivoxNew(const std::string& jsonConfig, CompleteHandler complete) override;
  int ChivoxStart(const std::string& jsonParam, ResultHandler callback) override;
  std::string ChivoxStop() override;
  int ChivoxDelete() override;
  void OnCallBack(const std::string& message) override;
  bool IsRecording() override;
  void OnChivoxInitComplete(bool succeeded) override;
  std::string GenSerialnumber(const std::string& appKey, const std::string& secretKey) override;
  std::string GetRecordFile() override;

 private:
  // Raises when getInstance failed (the agent has logged why).
  static JavaObject Helper();

  ResultHandler mCallback;
  CompleteHandler mCompleteCallback;
  JavaObject mVolumeListener;
  JavaObject mScorer;
  JavaMethod mSetVolumeListener{"SetVolumeListener"}, mSetScorer{"SetScorer"}, mChivoxNew{"ChivoxNew"};
  JavaMethod mChivoxStart{"ChivoxStart"}, mChivoxStop{"ChivoxStop"}, mChivoxDelete{"ChivoxDelete"};
  JavaMethod mIsRecording{"IsRecording"}, mGetRecordFileName{"GetRecordFileName"};
};

}  // namespace quorvel
