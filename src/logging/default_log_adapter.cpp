/*
 * Forwards engine log messages to the console callback while attached, joining condition and stack
 * trace into one text. Clear drops the listener but keeps the callback, so the callback can be set
 * before or after Init.
 */
#include "logging/default_log_adapter.h"

namespace quorvel {

DefaultLogAdapter::~DefaultLogAdapter() { DefaultLogAdapter::Clear(); }

void DefaultLogAdapter::Init() {
  // Detaching first keeps a repeated Init from leaving two listeners that would deliver each
  // message twice.
  DefaultLogAdapter::Clear();
  m_engine = Engine::Current();
  if (!m_engine) return;
  m_listener = m_engine->log().AddListener(
      [this](const std::string& condition, const std::string& stackTrace, LogType type) {
        AddLogInConsole(condition, stackTrace, type);
      });
}

void DefaultLogAdapter::Clear() {
  // The engine may have gone before the adapter (tests make one per test).
  if (m_engine && m_engine == Engine::Current()) m_engine->log().RemoveListener(m_listener);
  m_engine = nullptr;
  m_listener = 0;
}

void DefaultLogAdapter::SetAddLogInConsoleDelegate(AddLogInConsoleDelegate callback) {
  mAddLogInConsoleDelegate_ = std::move(callback);
}

void DefaultLogAdapter::AddLogInConsole(const std::string& condition, const std::string& stackTrace, LogType type) {
  if (!mAddLogInConsoleDelegate_) return;
  std::string text;
  text.reserve(condition.size() + 1 + stackTrace.size());
  // "ab" with stack "cd" gives "ab\ncd"; an empty stack still leaves the newline.
  text.append(condition).append("\n").append(stackTrace);
  mAddLogInConsoleDelegate_(ConsoleLogData{type, std::move(text)});
}

}  // namespace quorvel
