// TestEnv: a fresh engine over temporary storage and packaged-files folders, with the process-wide
// state of the shell (registry, log facade) reset, and the engine's log lines captured.
//
//   TEST(Foo, Bar) {
//     TestEnv env;
//     env.WriteConfig(R"({"version":"2.2.0"})");
//     env.engine.Step(1.0 / 60);
//     EXPECT_TRUE(env.logs.Contains("StringToInt error from 12x"));
//   }
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace quorvel::test {

// A folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string operator/(std::string_view rel) const { return (std::filesystem::path(m_path) / rel).string(); }

 private:
  std::string m_path;
};

struct LogLine {
  std::string text;
  std::string stackTrace;
  LogType type;
};

// Every engine log message while it lives.
class LogCapture {
 public:
  explicit LogCapture(Engine& engine);
  ~LogCapture();
  const std::vector<LogLine>& lines() const { return m_lines; }
  // Whether a line contains the text (and has the type, when given).
  bool Contains(std::string_view text) const;
  bool Contains(std::string_view text, LogType type) const;
  std::size_t Count(std::string_view text) const;
  void Clear() { m_lines.clear(); }

 private:
  Engine& m_engine;
  Engine::ListenerId m_id{0};
  std::vector<LogLine> m_lines;
};

void ResetShellState();

struct TestEnv {
  TestEnv();
  ~TestEnv();

  // Writes packaged/Quorvel/Config/game.json.
  void WriteConfig(std::string_view json) const;
  void WriteFile(const std::string& path, std::string_view content) const;
  std::string ReadFile(const std::string& path) const;

  TempDir storage;
  TempDir packaged;
  Engine engine;
  LogCapture logs;
};

}  // namespace quorvel::test
