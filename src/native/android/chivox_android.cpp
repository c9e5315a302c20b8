/*
 * Drives speech evaluation through the Java helper singleton. The constructor hands Java two
 * proxies, one for volume events and one that scores a recording in native code. After that, each
 * operation fetches the helper and makes a Java call, while results come back through the stored
 * handlers by way of OnCallBack and OnChivoxInitComplete.
 */
#include "native/android/chivox_android.h"

#include "util/file_utils.h"
#include "util/path_utils.h"
#include "native/android/android_ai_engine_helper.h"
#include "native/android/chivox_scoring.h"
#include "native/java_value_as.h"
#include "engine/engine.h"
#include "native/host_java.h"

namespace quorvel {

JavaObject ChivoxAndroid::Helper() {
  JavaObject helper = AndroidAIEngineHelper::Singleton().CallStatic<JavaObject>("getInstance");
  // Failing here lets every caller use the helper without a null check of its own.
  if (!helper) throw JavaError("com.chivox.AIEngineHelper.getInstance gave no helper");
  return helper;
}

ChivoxAndroid::ChivoxAndroid() {
  // Volume events are accepted and dropped: the handler ignores its arguments and returns an empty
  // value.
  mVolumeListener = HostJava::Bridge().CreateProxy(
      "com.chivox.AIEngineHelper$VolumeListener", [](const std::string&, const std::vector<JavaValue>&) { return JavaValue(); });
  JavaObject helper = Helper();
  CallJava(mSetVolumeListener, helper, {mVolumeListener});
  // The proxy's handler holds the scorer: an answer being scored outlives nothing it needs.
  auto scoring = std::make_shared<ChivoxScoring>();
  mScorer = HostJava::Bridge().CreateProxy("com.chivox.AIEngineHelper$Scorer", [scoring](const std::string&, const std::vector<JavaValue>& args) {
    if (args.size() != 2) throw JavaError("score takes the record file and the reference text");
    return JavaValue(scoring->Answer(JavaToString(args[0]), JavaToString(args[1])));
  });
  CallJava(mSetScorer, helper, {mScorer});
}

void ChivoxAndroid::ChivoxNew(const std::string& jsonConfig, CompleteHandler complete) {
  // Stored before the Java call, so a completion that arrives during the call already finds its
  // handler.
  mCompleteCallback = std::move(complete);
  CallJava(mChivoxNew, Helper(), {jsonConfig});
}

int ChivoxAndroid::ChivoxStart(const std::string& jsonParam, ResultHandler callback) {
  // Each start replaces the previous handler, again before Java can answer.
  mCallback = std::move(callback);
  return CallJava<int>(mChivoxStart, Helper(), {jsonParam});
}

std::string ChivoxAndroid::ChivoxStop() {
  JavaObject helper = Helper();
  (void)CallJava<int>(mChivoxStop, helper);  // the record file is there even when stopping failed
  return CallJava<std::string>(mGetRecordFileName, helper);
}

int ChivoxAndroid::ChivoxDelete() { return CallJava<int>(mChivoxDelete, Helper()); }

// The handler stays: every answer of one evaluation, intermediate and final, reaches it.
void ChivoxAndroid::OnCallBack(const std::string& message) {
  if (mCallback) mCallback(message);
}

// Java reports the state as an int; only 1 counts as recording.
bool ChivoxAndroid::IsRecording() { return CallJava<int>(mIsRecording, Helper()) == 1; }

void ChivoxAndroid::OnChivoxInitComplete(bool succeeded) {
  if (mCompleteCallback) mCompleteCallback(succeeded);
}

// Ignores both arguments and returns a fixed name, first deleting the file of that name in the
// persistent data folder. With no engine there is no folder to look in, so only the name is
// returned.
std::string ChivoxAndroid::GenSerialnumber(const std::string&, const std::string&) {
  Engine* engine = Engine::Current();
  if (engine != nullptr) FileUtils::FileDelete(PathUtils::CombinePath(engine->storage().persistentDataPath(), "serial_number"));
  return "serial_number";
}

std::string ChivoxAndroid::GetRecordFile() { return CallJava<std::string>(mGetRecordFileName, Helper()); }

}  // namespace quorvel
