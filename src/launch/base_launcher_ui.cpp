#include "launch/base_launcher_ui.h"

#include "native/device.h"
#include "native/native_plugins.h"

namespace quorvel {

// Leaving goes through the device facade, which knows whether a native host app is to be returned to.
void BaseLancherUI::QuitApp() {
  if (Device* device = NativePlugins::device()) {
    device->QuitApp();
  } else if (Engine* engine = Engine::Current()) {
    engine->Quit(0);
  }
}

}  // namespace quorvel
