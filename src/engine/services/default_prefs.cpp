/*
 * Hands out one process-wide PrefsStore, built on the first call and refilled from disk when a
 * later call finds another engine or persistent folder.
 */
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/services/engine_services.h"
#include "engine/services/prefs_store.h"

namespace quorvel {

PrefsStore& EngineServices::Prefs() {
  static std::mutex mutex;
  static std::unique_ptr<PrefsStore> store;
  static std::string loadedFolder;
  static const Engine* loadedFor = nullptr;
  std::lock_guard lock(mutex);
  const Engine* engine = Engine::Current();
  if (!engine) throw std::logic_error("EngineServices::Prefs needs a live engine");
  const std::string& folder = engine->storage().persistentDataPath();
  if (!store) {
    store = std::make_unique<PrefsStore>(folder);
  } else if (folder != loadedFolder || engine != loadedFor) {
    // Reassigned in place, so references handed out before stay valid.
    *store = PrefsStore(folder);
  }
  // Recorded only after the load went through: if it throws, the old folder and engine stay noted
  // and the next call loads again.
  loadedFolder = folder;
  loadedFor = engine;
  return *store;
}

}  // namespace quorvel
