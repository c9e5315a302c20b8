// quorvel: runs the shell on this machine.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "hotfix/manager_center.h"
#include "launch/game_config.h"
#include "launch/global.h"
#include "logging/log_utils.h"
#include "platform/engine.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvel [--data DIR] [--storage DIR] [--seconds S] [--dev]\n"
    "  --data DIR     packaged-files folder (holds Quorvel/Config/game.json)\n"
    "  --storage DIR  private storage folder (content, records, logs)\n"
    "  --seconds S    leave after S seconds (default 2)\n"
    "  --dev          development build (hot-fix information logs kept)\n";

// Leaves the frame loop after a fixed time.
class QuitAfter : public quorvel::Component {
 public:
  explicit QuitAfter(double seconds) : m_seconds(seconds) {}
  void onFrame() override {
    if (engine().unscaledTime() >= m_seconds) engine().Quit(0);
  }

 private:
  double m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
  quorvel::EngineSettings settings;
  double seconds = 2.0;
  for (int i = 1; i < argc; ++i) {
    auto next = [&](const char* flag) -> const char* {
      if (i + 1 >= argc) {
        std::cerr << "quorvel: " << flag << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::cout << kUsage;
      return 0;
    } else if (!std::strcmp(argv[i], "--data")) {
      settings.streamingAssetsPath = next("--data");
    } else if (!std::strcmp(argv[i], "--storage")) {
      settings.persistentDataPath = next("--storage");
    } else if (!std::strcmp(argv[i], "--seconds")) {
      seconds = std::atof(next("--seconds"));
    } else if (!std::strcmp(argv[i], "--dev")) {
      settings.developmentBuild = true;
    } else {
      std::cerr << "quorvel: unknown option " << argv[i] << "\n" << kUsage;
      return 2;
    }
  }

  quorvel::Engine engine(settings);
  try {
    quorvel::ManagerCenter::Singleton().Init(quorvel::Global::strMethodName(), false);
  } catch (const std::exception& e) {
    std::cerr << "quorvel: start-up failed: " << e.what() << "\n";
    return 1;
  }
  quorvel::GameConfig* config = quorvel::GameConfig::Singleton();
  quorvel::LogUtils::Log(std::string("version ") + config->Version() + ", api " + config->ApiURL());
  for (const auto& name : quorvel::ManagerCenter::Singleton().RegisteredNames())
    quorvel::LogUtils::Log("manager registered: " + name);
  engine.CreateNode("Start").AddComponent<QuitAfter>(seconds);
  return engine.Run();
}
