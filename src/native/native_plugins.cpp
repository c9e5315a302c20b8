/*
 * Instantiates the facade getters here, where the three service types are complete, and holds the
 * implementation table, built on first use so that registration finds it ready.
 */
#include "native/native_plugins.h"

#include "native/device.h"
#include "native/media_library.h"
#include "native/system_dialog.h"

namespace quorvel {

std::map<std::type_index, NativePlugins::Make>& NativePlugins::Implementations() {
  static std::map<std::type_index, Make> table;
  return table;
}

Device* NativePlugins::device() { return Facade(mDevice); }
MediaLibrary* NativePlugins::mediaLibrary() { return Facade(mMediaLibrary); }
SystemDialog* NativePlugins::systemDialog() { return Facade(mSystemDialog); }

}  // namespace quorvel
