#include "support/android_host.h"

#include "native/android/android_native_plugins.h"
#include "native/chivox_engine.h"
#include "native/native_plugins.h"
#include "platform/java/java_bridge.h"
#include "native/host_java.h"

namespace quorvel::test {
namespace {

JavaObject HostScript() { return HostJava::Bridge().FindClass("com.quorvel.host.HostScript"); }

}  // namespace

void AndroidHost::Reset() {
  (void)HostJava::Bridge().CallStatic(HostScript(), "clear");
  Script("host.quiet", "true");
  NativePlugins::ClearImplementations();
  RegisterAndroidPlugins();
  ChivoxEngine::Singleton().Reset();
}

void AndroidHost::Script(const std::string& key, const std::string& value) {
  (void)HostJava::Bridge().CallStatic(HostScript(), "set", {key, value});
}

std::string AndroidHost::Journal() { return JavaToString(HostJava::Bridge().CallStatic(HostScript(), "journal")); }

}  // namespace quorvel::test
