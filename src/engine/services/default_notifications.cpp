#include <memory>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/services/engine_services.h"
#include "platform/notify/local_notifications.h"

namespace quorvel {
namespace {

// The notifications of one engine: made with it, and gone (with their frame service) when it goes.
struct EngineNotifications {
  std::uint64_t engineSerial{0};
  std::uint64_t service{0};
  std::unique_ptr<LocalNotifications> notifications;

  ~EngineNotifications() {
    Engine* engine = Engine::Current();
    if (engine != nullptr && engine->serial() == engineSerial) engine->RemoveFrameService(service);
  }
};

std::unique_ptr<EngineNotifications>& Current() {
  static std::unique_ptr<EngineNotifications> current;
  return current;
}

}  // namespace

LocalNotifications& EngineServices::Notifications() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) throw std::logic_error("Local notifications need a running engine");
  if (!Current() || Current()->engineSerial != engine->serial()) {
    Current().reset();
    auto made = std::make_unique<EngineNotifications>();
    made->engineSerial = engine->serial();
    // The engine's clock and log are read through Current(): the engine outlives neither.
    made->notifications = std::make_unique<LocalNotifications>(
        [] {
          Engine* e = Engine::Current();
          return e != nullptr ? e->unscaledTime() : 0.0;
        },
        [](const std::string& line) {
          if (Engine* e = Engine::Current()) e->log().Write(LogType::Log, line);
        });
    LocalNotifications* notifications = made->notifications.get();
    made->service = engine->AddFrameService([notifications] { notifications->ShowDue(); });
    Current() = std::move(made);
  }
  return *Current()->notifications;
}

}  // namespace quorvel
