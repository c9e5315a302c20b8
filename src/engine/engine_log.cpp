#include "engine/engine_log.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/engine.h"

namespace quorvel {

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

void EngineLog::Echo(LogType type, std::string_view text, std::string_view stackTrace) {
  std::string line = std::string("[") + LogTypeName(type) + "] ";
  line.append(text);
  line.push_back('\n');
  if (!stackTrace.empty()) {
    line.append(stackTrace);
    if (line.back() != '\n') line.push_back('\n');
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void EngineLog::Write(LogType type, std::string_view text, std::string_view stackTrace) {
  if (m_echoToStderr) Echo(type, text, stackTrace);
  if (m_owner.isMainThread()) {
    if (m_emitDepth >= kMaxLogNesting || m_listeners.empty()) return;
    // Listeners take std::string: copied into this level's buffers, which keep their capacity.
    Scratch& scratch = m_scratch[static_cast<std::size_t>(m_emitDepth)];
    scratch.text.assign(text);
    scratch.stackTrace.assign(stackTrace);
    Emit(type, scratch.text, scratch.stackTrace);
    return;
  }
  std::lock_guard lock(m_queueMutex);
  m_pending.push_back({type, std::string(text), std::string(stackTrace)});
}

void EngineLog::WriteText(LogType type, const std::string& text, std::string_view stackTrace) {
  if (!m_owner.isMainThread()) {
    Write(type, text, stackTrace);
    return;
  }
  if (m_echoToStderr) Echo(type, text, stackTrace);
  if (m_emitDepth >= kMaxLogNesting || m_listeners.empty()) return;
  Scratch& scratch = m_scratch[static_cast<std::size_t>(m_emitDepth)];
  scratch.stackTrace.assign(stackTrace);
  Emit(type, text, scratch.stackTrace);
}

void EngineLog::Emit(LogType type, const std::string& text, const std::string& stackTrace) {
  if (m_emitDepth >= kMaxLogNesting || m_listeners.empty()) return;
  // Listeners may add or remove listeners: walk the ids present now, skip the ones gone since.
  std::vector<ListenerId>& ids = m_scratch[static_cast<std::size_t>(m_emitDepth)].ids;
  ids.clear();
  for (const auto& l : m_listeners) ids.push_back(l.first);
  struct Nesting {
    EngineLog& log;
    explicit Nesting(EngineLog& l) : log(l) { ++log.m_emitDepth; }
    ~Nesting() {
      if (--log.m_emitDepth != 0 || log.m_removedInEmit.empty()) return;
      // Moved out first: their captures' destructors may add or remove listeners.
      auto gone = std::move(log.m_removedInEmit);
      log.m_removedInEmit.clear();
    }
  } nesting(*this);
  Engine::CallScope scope(m_owner);
  for (ListenerId id : ids) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [id](const auto& l) { return l.first == id; });
    if (it == m_listeners.end()) continue;
    Listener& listener = *it->second;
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
  m_listeners.emplace_back(id, std::make_unique<Listener>(std::move(listener)));
  return id;
}

void EngineLog::RemoveListener(ListenerId id) {
  auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [id](const auto& l) { return l.first == id; });
  if (it == m_listeners.end()) return;
  // Moved out before it dies: its captures' destructors may call back into the engine. While
  // messages are delivered it may be the one running, so it waits for them to end.
  std::unique_ptr<Listener> gone = std::move(it->second);
  m_listeners.erase(it);
  if (m_emitDepth > 0) m_removedInEmit.push_back(std::move(gone));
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
