/*
 * Steers the Java host class through static bridge calls: answers go in as key and value strings,
 * and the journal comes back as one string. Reset belongs before a test's own scripting, because
 * it starts by clearing the host.
 */
#include "support/android_host.h"

#include "native/android/android_native_plugins.h"
#include "native/chivox_engine.h"
#include "native/native_plugins.h"
#include "platform/java_bridge.h"

namespace quorvel::test {
namespace {

JavaObject HostScript() { return JavaBridge::Instance().FindClass("com.quorvel.host.HostScript"); }

}  // namespace

void AndroidHost::Reset() {
  (void)JavaBridge::Instance().CallStatic(HostScript(), "clear");
  // Follows the clear, so the clear cannot undo it.
  Script("host.quiet", "true");
  // Clearing must precede the registration, or it would remove the Android implementations again.
  NativePlugins::ClearImplementations();
  RegisterAndroidPlugins();
  ChivoxEngine::Singleton().Reset();
}

void AndroidHost::Script(const std::string& key, const std::string& value) {
  (void)JavaBridge::Instance().CallStatic(HostScript(), "set", {key, value});
}

std::string AndroidHost::Journal() { return JavaToString(JavaBridge::Instance().CallStatic(HostScript(), "journal")); }

}  // namespace quorvel::test
