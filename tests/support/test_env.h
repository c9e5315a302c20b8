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

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel::test {

// Resets the process-wide state of the shell: the registry, the log facade, the crash reporter.
void ResetShellState();

struct TestEnv {
  TestEnv();
  ~TestEnv();

  // Steps frames (HTTP completions arrive in them) until done() holds; false when it never did.
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 6000);

  // Writes packaged/Quorvel/Config/game.json.
  void WriteConfig(std::string_view json) const;
  void WriteFile(const std::string& path, std::string_view content) const;
  std::string ReadFile(const std::string& path) const;

  TempFolder storage;
  TempFolder packaged;
  Engine engine;
  LogCapture logs;
};

}  // namespace quorvel::test
