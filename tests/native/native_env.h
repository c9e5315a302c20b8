// NativeEnv: a test engine with the Android flavour registered and the stand-in host reset to its
// defaults (quiet, nothing scripted), plus access to what the host was asked.
#pragma once

#include <string>

#include "logging/log_utils.h"
#include "native/android/android_native_plugins.h"
#include "native/chivox_engine.h"
#include "native/native_plugins.h"
#include "platform/java_bridge.h"
#include "support/test_env.h"

namespace quorvel::test {

inline JavaObject HostScriptClass() { return JavaBridge::Instance().FindClass("com.quorvel.host.HostScript"); }

// Sets what the stand-in host answers (see HostScript.java for the keys).
inline void Script(const std::string& key, const std::string& value) {
  (void)JavaBridge::Instance().CallStatic(HostScriptClass(), "set", {key, value});
}

// The host calls since the last read, one per line.
inline std::string HostJournal() { return JavaToString(JavaBridge::Instance().CallStatic(HostScriptClass(), "journal")); }

struct NativeEnv {
  NativeEnv() {
    (void)JavaBridge::Instance().CallStatic(HostScriptClass(), "clear");
    Script("host.quiet", "true");
    NativePlugins::ClearImplementations();
    RegisterAndroidPlugins();
    ChivoxEngine::Singleton().Reset();
    LogUtils::showLogFlag = true;
  }
  ~NativeEnv() {
    ChivoxEngine::Singleton().Reset();
    NativePlugins::ClearImplementations();
  }
  // Host answers arrive as host messages: one frame delivers them.
  void Deliver() { env.engine.Step(1.0 / 60); }

  TestEnv env;
};

}  // namespace quorvel::test
