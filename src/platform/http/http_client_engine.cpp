// Kept apart from http_client.cpp so programs that drive HttpClient::Update themselves do not
// link the engine.
#include <chrono>
#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/http/http_client.h"
#include "platform/main_thread_dispatcher.h"

namespace quorvel {

std::uint64_t HttpClient::AttachToEngine() {
  Engine* engine = Engine::Current();
  if (!engine) throw std::logic_error("HttpClient::AttachToEngine needs a live engine");
  HttpClient& client = Instance();
  if (!client.m_cacheFolderSet && !engine->persistentDataPath().empty()) {
    std::filesystem::path folder = std::filesystem::path(engine->persistentDataPath()) / "HTTPCache";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    client.m_cacheFolder = folder.string();
  }
  engine->SetIdleWait([](double seconds) {
    // Between frames, what completed is handed over at once (and what worker threads handed back
    // runs), so a queue of small files moves on at the network's pace, not a few files a frame.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      Instance().Wait(left);
      Instance().Update();
      MainThreadDispatcher::Drain();
    }
  });
  // Work that worker threads hand back to the main thread does not wait out the network's sleep.
  MainThreadDispatcher::SetWaker([] { Instance().Wake(); });
  client.SetProblemReporter([](const std::string& text) {
    if (Engine* current = Engine::Current()) current->Log(LogType::Error, text);
  });
  // Also at the frame's end: a request that a hook sent goes on the wire before the frame's sleep,
  // and a reply that came in while the frame ran is handled in it.
  return engine->AddFrameService([] { Instance().Update(); }, true);
}

}  // namespace quorvel
