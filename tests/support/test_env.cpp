#include "support/test_env.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/manager_center.h"
#include "logging/log_utils.h"
#include "engine/crash_reporter.h"
#include "platform/http/http.h"
#include "engine/services/engine_services.h"

namespace quorvel::test {

namespace fs = std::filesystem;

void ResetShellState() {
  LogUtils::ResetForTests();
  CrashReporter::Shutdown();
  CrashReporter::SetLogCallback(nullptr);
  ManagerCenter::ResetForTests();
  HttpClient& http = HttpClient::Instance();
  http.RemoveProxy();
  http.SetConnectTimeout(HttpClient::kDefaultConnectTimeout);
  http.SetRequestTimeout(HttpClient::kDefaultRequestTimeout);
  http.SetExtraCaFile("");
}

namespace {
EngineSettings SettingsFor(const TempFolder& storage, const TempFolder& packaged) {
  EngineSettings s;
  s.persistentDataPath = storage.path();
  s.streamingAssetsPath = packaged.path();
  s.echoLogToStderr = false;
  return s;
}
}  // namespace

TestEnv::TestEnv() : engine(SettingsFor(storage, packaged)), logs(engine) {
  ResetShellState();
  EngineServices::AttachHttp();
}

bool TestEnv::PumpUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // Tested before stepping, so a condition that already holds costs no frame.
    if (done()) return true;
    HttpClient::Instance().Wait(std::chrono::milliseconds(5));
    engine.Step(1.0 / 60);
  }
  return done();
}

// The body runs before the members are destroyed, so the engine and its capture still exist during
// the reset.
TestEnv::~TestEnv() { ResetShellState(); }

void TestEnv::WriteConfig(std::string_view json) const { WriteFile(packaged.Path("Quorvel/Config/game.json"), json); }

void TestEnv::WriteFile(const std::string& path, std::string_view content) const {
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream closes at the end of this statement, so the content can be read back
  // right away.
  std::ofstream(path, std::ios::binary) << content;
}

std::string TestEnv::ReadFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace quorvel::test
