#include "engine/engine_log.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/engine.h"

namespace quorvel {
namespace {

// A log listener that logs again is allowed a few levels; deeper messages reach stderr only.
constexpr int kMaxLogNesting = 4;

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void EngineLog::Write(LogType type, std::string_view text, std::string_view stackTrace) {
  if (m_echoToStderr) {
    std::string line = std::string("[") + LogTypeName(type) + "] ";
    line.append(text);
    line.push_back('\n');
    if (!stackTrace.empty()) {
      line.append(stackTrace);
      if (line.back() != '\n') line.push_back('\n');
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  if (m_owner.isMainThread()) {
    Emit(type, std::string(text), std::string(stackTrace));
    return;
  }
  std::lock_guard lock(m_queueMutex);
  m_pending.push_back({type, std::string(text), std::string(stackTrace)});
}

void EngineLog::Emit(LogType type, const std::string& text, const std::string& stackTrace) {
  if (m_emitDepth >= kMaxLogNesting || m_listeners.empty()) return;
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  } nesting(m_emitDepth);
  Engine::CallScope scope(m_owner);
  // Listeners may add or remove listeners: walk the ids present now, skip the ones gone since.
  std::vector<ListenerId> ids;
  ids.reserve(m_listeners.size());
  for (const auto& l : m_listeners) ids.push_back(l.first);
  for (ListenerId id : ids) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [id](const auto& l) { return l.first == id; });
    if (it == m_listeners.end()) continue;
    Listener listener = it->second;
    try {
      listener(text, stackTrace, type);
    } catch (const std::exception& e) {
      // Not logged again: a listener that always throws would feed itself.
      std::fprintf(stderr, "[Exception] a log listener threw: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "[Exception] a log listener threw\n");
    }
  }
}

EngineLog::ListenerId EngineLog::AddListener(Listener listener) {
  if (!listener) return 0;
  const ListenerId id = m_nextId++;
  m_listeners.emplace_back(id, std::move(listener));
  return id;
}

void EngineLog::RemoveListener(ListenerId id) {
  // Move it out before it dies: its captures' destructors may call back into the engine.
  Listener gone;
  auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [id](const auto& l) { return l.first == id; });
  if (it == m_listeners.end()) return;
  gone = std::move(it->second);
  m_listeners.erase(it);
}

void EngineLog::DeliverQueued() {
  std::vector<Pending> logs;
  {
    std::lock_guard lock(m_queueMutex);
    logs.swap(m_pending);
  }
  for (const auto& l : logs) Emit(l.type, l.text, l.stackTrace);
}

}  // namespace quorvel
