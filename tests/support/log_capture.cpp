#include "log_capture.h"

#include <algorithm>

namespace quorvel {

EngineSettings QuietEngineSettings() {
  EngineSettings settings;
  settings.echoLogToStderr = false;
  return settings;
}

EngineSettings QuietEngineSettings(std::string persistent, std::string package) {
  EngineSettings settings = QuietEngineSettings();
  settings.persistentDataPath = std::move(persistent);
  settings.streamingAssetsPath = std::move(package);
  return settings;
}

LogCapture::LogCapture(Engine& engine) : m_engine(engine) {
  m_listener = engine.log().AddListener([this](const std::string& text, const std::string& stack, LogType type) {
    m_entries.push_back({type, text, stack});
  });
}

LogCapture::~LogCapture() { m_engine.log().RemoveListener(m_listener); }

int LogCapture::Count(LogType type, std::string_view part) const {
  return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
    // Both level and text must match; an empty part is found at position 0 of any text.
    return e.type == type && e.text.find(part) != std::string::npos;
  }));
}

int LogCapture::Count(std::string_view part) const {
  return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry& e) { return e.text.find(part) != std::string::npos; }));
}

}  // namespace quorvel
