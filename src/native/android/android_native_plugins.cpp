#include "native/android/android_native_plugins.h"

#include "core/host_call_out.h"
#include "native/android/chivox_android.h"
#include "native/android/device_android.h"
#include "native/android/media_library_android.h"
#include "native/android/system_dialog_android.h"
#include "native/chivox_engine.h"
#include "native/native_plugins.h"
#include "platform/java/java_bridge.h"

namespace quorvel {

void RegisterAndroidPlugins() {
  // On a phone the host's JVM is there before the app. Here it starts with the first native call
  // (about 30 ms and 50 MB), so a start that asks no native service does not pay for it.
  NativePlugins::Register<Device, DeviceAndroid>();
  NativePlugins::Register<MediaLibrary, MediaLibraryAndroid>();
  NativePlugins::Register<SystemDialog, SystemDialogAndroid>();
  ChivoxEngine::UsePlatform([] { return std::make_unique<ChivoxAndroid>(); });
  // The shell's messages to the host app (leaving it, above all) go through the host's Platform.
  HostCallOut::SetRoute([](const std::string& message) {
    auto* device = dynamic_cast<DeviceAndroid*>(NativePlugins::device());
    return device != nullptr ? device->ReceiveFromU3D(message) : message;
  });
}

}  // namespace quorvel
