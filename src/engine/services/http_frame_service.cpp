#include <chrono>
#include <filesystem>

#include "engine/engine.h"
#include "engine/services/engine_services.h"
#include "platform/http/http_client.h"
#include "engine/main_thread_dispatcher.h"

namespace quorvel {

std::uint64_t EngineServices::AttachHttp() {
  Engine* engine = Engine::Current();
  if (!engine) throw std::logic_error("EngineServices::AttachHttp needs a live engine");
  HttpClient& client = HttpClient::Instance();
  if (!client.cacheFolderChosen() && !engine->storage().persistentDataPath().empty()) {
    std::filesystem::path folder = std::filesystem::path(engine->storage().persistentDataPath()) / "HTTPCache";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    client.SetDefaultCacheFolder(folder.string());
  }
  engine->SetIdleWait([](double seconds) {
    // Between frames, what completed is handed over at once (and what worker threads handed back
    // runs), so a queue of small files moves on at the network's pace, not a few files a frame.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      HttpClient::Instance().Wait(left);
      HttpClient::Instance().Update();
      MainThreadDispatcher::Drain();
    }
  });
  // Work that worker threads hand back to the main thread does not wait out the network's sleep.
  MainThreadDispatcher::SetWaker([] { HttpClient::Instance().Wake(); });
  client.SetProblemReporter([](const std::string& text) {
    if (Engine* current = Engine::Current()) current->log().Write(LogType::Error, text);
  });
  // Also at the frame's end: a request that a hook sent goes on the wire before the frame's sleep,
  // and a reply that came in while the frame ran is handled in it.
  return engine->AddFrameService([] { HttpClient::Instance().Update(); }, true);
}

}  // namespace quorvel
