#include "support/test_env.h"

#include <fstream>
#include <random>
#include <sstream>

#include "hotfix/manager_center.h"
#include "logging/log_utils.h"
#include "platform/crash_reporter.h"

namespace quorvel::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / ("quorvel-test-" + std::to_string(rd()));
    if (fs::create_directory(p)) {
      m_path = p.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(m_path, ec);
}

LogCapture::LogCapture(Engine& engine) : m_engine(engine) {
  m_id = engine.AddLogListener([this](const std::string& text, const std::string& stack, LogType type) {
    m_lines.push_back({text, stack, type});
  });
}

LogCapture::~LogCapture() { m_engine.RemoveLogListener(m_id); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(std::string_view text, LogType type) const {
  for (const auto& l : m_lines)
    if (l.type == type && l.text.find(text) != std::string::npos) return true;
  return false;
}

std::size_t LogCapture::Count(std::string_view text) const {
  std::size_t n = 0;
  for (const auto& l : m_lines)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

void ResetShellState() {
  LogUtils::ResetForTests();
  CrashReporter::Shutdown();
  CrashReporter::SetLogCallback(nullptr);
  ManagerCenter::ResetForTests();
}

namespace {
EngineSettings SettingsFor(const TempDir& storage, const TempDir& packaged) {
  EngineSettings s;
  s.persistentDataPath = storage.path();
  s.streamingAssetsPath = packaged.path();
  s.echoLogToStderr = false;
  return s;
}
}  // namespace

TestEnv::TestEnv() : engine(SettingsFor(storage, packaged)), logs(engine) { ResetShellState(); }

TestEnv::~TestEnv() { ResetShellState(); }

void TestEnv::WriteConfig(std::string_view json) const { WriteFile(packaged / "Quorvel/Config/game.json", json); }

void TestEnv::WriteFile(const std::string& path, std::string_view content) const {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string TestEnv::ReadFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace quorvel::test
