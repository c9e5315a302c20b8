// EngineServices: where the platform's adapters meet the engine. The adapters below know nothing of
// the engine; these calls hand them its clock, its frame services, its storage folder and its log.
//
//   Engine engine(options);
//   EngineServices::AttachHttp();              // HTTP completions run between and around frames
//   PrefsStore& prefs = EngineServices::Prefs();
//
// Main thread only; each needs a live engine (std::logic_error otherwise).
#pragma once

#include <cstdint>

namespace quorvel {

class LocalNotifications;
class PrefsStore;

class EngineServices {
 public:
  // Registers HttpClient::Update as a frame service of Engine::Current(), at the start and at the
  // end of each frame, runs completions in the engine's wait between frames, and, unless
  // HttpClient::SetCacheFolder chose one, makes the engine's persistent/HTTPCache the cache
  // folder. Call again after a new engine was made. Returns the frame-service id.
  static std::uint64_t AttachHttp();
  // The store under the current engine's persistent folder, reloaded when that folder or the
  // engine changes (the reference stays valid).
  static PrefsStore& Prefs();
  // The notifications of the current engine (made with it, gone with it), due ones shown each frame.
  static LocalNotifications& Notifications();
};

}  // namespace quorvel
