/*
 * Hands out the service facades through one weak reference per type, so a facade that has gone is
 * made again on the next request.
 */
#include "native/native_plugins.h"

#include "native/device.h"
#include "native/media_library.h"
#include "native/system_dialog.h"

namespace quorvel {

// A function-local static, so the table exists even when registration runs during static
// initialisation.
std::map<std::string, NativePlugins::Implementation>& NativePlugins::Implementations() {
  static std::map<std::string, Implementation> table;
  return table;
}

Device* NativePlugins::device() { return Facade(mDevice); }
MediaLibrary* NativePlugins::mediaLibrary() { return Facade(mMediaLibrary); }
SystemDialog* NativePlugins::systemDialog() { return Facade(mSystemDialog); }

}  // namespace quorvel
