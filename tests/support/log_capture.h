// LogCapture: records what an engine's logger delivers, so tests can check log lines.
//
//   Engine engine(QuietEngineSettings());
//   LogCapture log(engine);
//   engine.log().Write(LogType::Warning, "low disk");
//   EXPECT_EQ(log.Count(LogType::Warning, "low disk"), 1);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace quorvel {

// Settings of a test engine: defaults, without the stderr echo. (g++ 12 warns about designated
// initializers that skip fields, so tests do not write {.echoLogToStderr = false}.)
EngineSettings QuietEngineSettings();
// The same, with the private storage and packaged-files folders given.
EngineSettings QuietEngineSettings(std::string persistent, std::string package = {});

class LogCapture {
 public:
  struct Entry {
    LogType type{LogType::Log};
    std::string text;
    std::string stackTrace;
  };

  // The engine must outlive the capture.
  explicit LogCapture(Engine& engine);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Entry>& entries() const { return m_entries; }
  // Entries of that level whose text contains `part` (every entry of the level for an empty part).
  [[nodiscard]] int Count(LogType type, std::string_view part = {}) const;
  // Entries of any level whose text contains `part`.
  [[nodiscard]] int Count(std::string_view part) const;
  [[nodiscard]] bool Contains(std::string_view part) const { return Count(part) > 0; }
  [[nodiscard]] bool Contains(std::string_view part, LogType type) const { return Count(type, part) > 0; }
  void Clear() { m_entries.clear(); }

 private:
  Engine& m_engine;
  EngineLog::ListenerId m_listener{0};
  std::vector<Entry> m_entries;
};

}  // namespace quorvel
