// NativeEnv: a test engine with the Android flavour registered and the stand-in host reset to its
// defaults, information lines of the log pipeline shown.
#pragma once

#include <string>

#include "logging/log_utils.h"
#include "native/chivox_engine.h"
#include "native/native_plugins.h"
#include "native/system_dialog.h"
#include "platform/java/java_bridge.h"
#include "support/android_host.h"
#include "support/test_env.h"

namespace quorvel::test {

inline void Script(const std::string& key, const std::string& value) { AndroidHost::Script(key, value); }
inline std::string HostJournal() { return AndroidHost::Journal(); }

struct NativeEnv {
  NativeEnv() {
    AndroidHost::Reset();
    LogUtils::showLogFlag = true;
  }
  ~NativeEnv() {
    SystemDialogPresenting::Enable(false);
    ChivoxEngine::Singleton().Reset();
    NativePlugins::ClearImplementations();
  }
  // Host answers arrive as host messages: one frame delivers them.
  void Deliver() { env.engine.Step(1.0 / 60); }

  TestEnv env;
};

}  // namespace quorvel::test
