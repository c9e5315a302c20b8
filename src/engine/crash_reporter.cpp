#include "engine/crash_reporter.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

namespace quorvel::CrashReporter {
namespace {

// Main-thread state: the engine's log event is delivered on the main thread only.
std::string g_appId;
// Held by pointer, so a callback that replaces itself keeps running in place: the one replaced
// during a call is kept until the outermost call returns, rather than copied for every line.
struct CallbackSlot {
  std::unique_ptr<LogCallback> current;
  std::vector<std::unique_ptr<LogCallback>> replacedDuringCall;
  int callDepth{0};
};
CallbackSlot g_callback;
Engine* g_engine = nullptr;
EngineLog::ListenerId g_listener = 0;

// Owned by the log listener: when the engine dies with the listener still attached, it destroys
// the listener and this detaches us, so Shutdown never touches a dead engine.
struct Attachment {
  Engine* engine;
  explicit Attachment(Engine* e) : engine(e) {}
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;
  ~Attachment() {
    if (g_engine == engine) {
      g_engine = nullptr;
      g_listener = 0;
      g_appId.clear();
    }
  }
};

bool ValidAppId(std::string_view id) {
  return id.size() == 10 && std::all_of(id.begin(), id.end(), [](unsigned char ch) { return std::isxdigit(ch); });
}

}  // namespace

void Init(std::string_view appId) {
  Shutdown();
  Engine* engine = Engine::Current();
  if (!ValidAppId(appId)) {
    if (engine)
      engine->log().Write(LogType::Error, "CrashReporter: invalid application id '" + std::string(appId) +
                                      "' (expected 10 hexadecimal digits)");
    return;
  }
  if (!engine) return;
  g_appId = std::string(appId);
  auto attachment = std::make_shared<Attachment>(engine);
  g_engine = engine;
  g_listener = engine->log().AddListener([attachment](const std::string& text, const std::string& stack, LogType type) {
    if (g_engine != attachment->engine) return;
    LogCallback* callback = g_callback.current.get();
    if (!callback) return;
    ++g_callback.callDepth;
    struct Leave {
      ~Leave() {
        if (--g_callback.callDepth != 0 || g_callback.replacedDuringCall.empty()) return;
        // Moved out first: a capture's destructor may set the callback again.
        auto gone = std::move(g_callback.replacedDuringCall);
        g_callback.replacedDuringCall.clear();
      }
    } leave;
    (*callback)(text, stack, type);
  });
}

void Shutdown() {
  if (g_engine) {
    Engine* engine = std::exchange(g_engine, nullptr);
    engine->log().RemoveListener(std::exchange(g_listener, 0));
  }
  g_appId.clear();
}

bool initialized() { return g_engine != nullptr; }

const std::string& appId() { return g_appId; }

void SetLogCallback(LogCallback callback) {
  std::unique_ptr<LogCallback> next = callback ? std::make_unique<LogCallback>(std::move(callback)) : nullptr;
  std::unique_ptr<LogCallback> previous = std::exchange(g_callback.current, std::move(next));
  if (previous && g_callback.callDepth > 0) g_callback.replacedDuringCall.push_back(std::move(previous));
}

}  // namespace quorvel::CrashReporter
