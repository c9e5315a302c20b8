// EngineLog: the engine's logger. A message is written at a level, echoed to stderr when asked, and
// handed to the listeners on the main thread: at once for a call on the main thread, at the start of
// the next frame for a call from another thread (the engine delivers the queue).
//
//   EngineLog::ListenerId id = engine.log().AddListener([](const std::string& text, const std::string& stack, LogType type) { ... });
//   engine.log().Write(LogType::Warning, "no such scene");
//   engine.log().RemoveListener(id);
//
// Listeners may add and remove listeners while called; one added during a message gets the next. A
// listener's exception goes to stderr only, never back into the log. A listener that logs is
// allowed a few levels; deeper messages reach stderr only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

class Engine;

// Engine log levels; the codes and names are used in log files.
enum class LogType : int {
  Error = 0,      // an error message
  Assert = 1,     // a failed assertion
  Warning = 2,    // a warning
  Log = 3,        // an information message
  Exception = 4,  // an exception (the text is the exception's message)
};
const char* LogTypeName(LogType type);

class EngineLog {
 public:
  using Listener = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;
  using ListenerId = std::uint64_t;

  // Listeners run inside an engine call of `owner` (see Engine::CallScope).
  EngineLog(Engine& owner, bool echoToStderr, bool developmentBuild)
      : m_owner(owner), m_echoToStderr(echoToStderr), m_developmentBuild(developmentBuild) {}
  EngineLog(const EngineLog&) = delete;
  EngineLog& operator=(const EngineLog&) = delete;

  // Any thread.
  void Write(LogType type, std::string_view text, std::string_view stackTrace = {});
  // The same for a text already held in a std::string: on the main thread the listeners get that
  // very string, uncopied.
  void WriteText(LogType type, const std::string& text, std::string_view stackTrace = {});
  // Main thread only. 0 for an empty listener (RemoveListener(0) does nothing).
  ListenerId AddListener(Listener listener);
  void RemoveListener(ListenerId id);

  // A development build's log says more: information lines and the payloads of host messages.
  bool isDevelopmentBuild() const { return m_developmentBuild; }
  void setDevelopmentBuild(bool on) { m_developmentBuild = on; }

 private:
  friend class Engine;
  struct Pending { LogType type; std::string text, stackTrace; };
  // A listener that logs is allowed a few levels; deeper messages reach stderr only.
  static constexpr int kMaxLogNesting = 4;
  // What one level of Emit reuses from message to message, so a main-thread line allocates nothing.
  struct Scratch {
    std::string text, stackTrace;
    std::vector<ListenerId> ids;
  };

  // The messages that other threads wrote since the last call (the engine's frame start).
  void DeliverQueued();
  void Emit(LogType type, const std::string& text, const std::string& stackTrace);
  void Echo(LogType type, std::string_view text, std::string_view stackTrace);

  Engine& m_owner;
  bool m_echoToStderr{true};
  bool m_developmentBuild{false};
  int m_emitDepth{0};  // nesting of listeners that log themselves
  ListenerId m_nextId{1};
  // Each listener at an address of its own: one that is running stays where it is when others are
  // added, and one removed while messages are delivered waits in m_removedInEmit until they end.
  std::vector<std::pair<ListenerId, std::unique_ptr<Listener>>> m_listeners;
  std::vector<std::unique_ptr<Listener>> m_removedInEmit;
  std::array<Scratch, kMaxLogNesting> m_scratch;
  std::mutex m_queueMutex;  // guards m_pending, which other threads fill
  std::vector<Pending> m_pending;
};

}  // namespace quorvel
