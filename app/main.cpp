// quorvel: runs the shell on this machine: the start scene, the launcher's update check and the
// hand-over to the hot-fix application, with the launcher panels drawn on the terminal.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/engine.h"
#include "platform/http_client.h"
#include "util/string_utils.h"
#include "shell_front_end.h"
#include "hotfix/startup_recovery.h"
#include "launch/start_scene.h"
#include "product/quorvel_manager_constructor.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvel [options]\n"
    "  --data DIR          packaged-files folder (holds Quorvel/Config/game.json)\n"
    "  --storage DIR       private storage folder (content, records, partial downloads, logs)\n"
    "  --yes               answer every prompt with its first button\n"
    "  --answers LIST      answer prompts in turn with these button numbers, e.g. 1,2,1\n"
    "  --trace FILE        write what the panels show as JSON lines to FILE\n"
    "  --exit-after S      leave S seconds after the hand-over (default: on the key q)\n"
    "  --dev               development build (hot-fix information logs kept)\n"
    "  --http-timeout S    give up on any HTTP exchange after S seconds (default 60)\n"
    "  --settle-frames N   frames a new hot-fix application must run without a failure before its\n"
    "                      start counts as good (default 180); two bad starts roll its content back\n"
    "  --no-color          no terminal colours\n"
    "  --quiet-log         do not print engine log lines\n"
    "Exit codes: 0 left normally, 1 start-up failed, 2 bad usage, 130 interrupted.\n";

[[noreturn]] void Usage(const std::string& problem) {
  std::cerr << "quorvel: " << problem << "\n" << kUsage;
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  // Storage holds accounts, tokens and paid content: folders 0700, files 0600, whoever creates them.
  ::umask(077);
  quorvel::EngineSettings settings;
  settings.echoLogToStderr = false;  // the front end prints log lines around its own
  quorvel::ShellFrontEndOptions ui;
  ui.color = ui.terminal = isatty(STDOUT_FILENO);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--data") {
      settings.streamingAssetsPath = value();
    } else if (arg == "--storage") {
      settings.persistentDataPath = value();
    } else if (arg == "--yes") {
      ui.yesToAll = true;
    } else if (arg == "--answers") {
      for (const std::string& piece : quorvel::StringUtils::StringSplit(value(), ",")) {
        char* end = nullptr;
        const long n = std::strtol(piece.c_str(), &end, 10);
        if (piece.empty() || *end != '\0' || n < 1 || n > 9) Usage("--answers takes button numbers 1 to 9");
        ui.answers.push_back(static_cast<int>(n));
      }
    } else if (arg == "--trace") {
      ui.tracePath = value();
    } else if (arg == "--exit-after") {
      const std::string v = value();
      char* end = nullptr;
      ui.exitAfterHandOver = std::strtod(v.c_str(), &end);
      if (*end != '\0' || ui.exitAfterHandOver < 0) Usage("--exit-after takes seconds");
    } else if (arg == "--http-timeout") {
      const std::string v = value();
      char* end = nullptr;
      const double seconds = std::strtod(v.c_str(), &end);
      if (*end != '\0' || !(seconds > 0 && seconds <= 86400)) Usage("--http-timeout takes seconds");
      quorvel::HttpClient::Instance().SetRequestTimeout(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    } else if (arg == "--dev") {
      settings.developmentBuild = true;
    } else if (arg == "--settle-frames") {
      const std::string v = value();
      char* end = nullptr;
      const long frames = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || frames < 1 || frames > 1000000) Usage("--settle-frames takes a number of frames");
      quorvel::StartupRecovery::settleFrames = static_cast<int>(frames);
    } else if (arg == "--no-color") {
      ui.color = false;
    } else if (arg == "--quiet-log") {
      ui.showLog = false;
    } else {
      Usage("unknown option " + arg);
    }
  }
  ui.interactive = ui.answers.empty() && !ui.yesToAll;

  quorvel::Engine engine(settings);
  quorvel::StartScene scene;
  try {
    scene = quorvel::BuildStartScene(engine, quorvel::ApplicationManagerConstructors());
  } catch (const std::exception& e) {
    std::cerr << "quorvel: start-up failed: " << e.what() << "\n";
    return 1;
  }
  auto& frontEnd = engine.CreateNode("ShellFrontEnd").AddComponent<quorvel::ShellFrontEnd>(
      std::move(ui), scene.launcher, scene.loading, scene.content, scene.release);
  engine.setUrlOpener([&frontEnd](std::string_view url) {
    frontEnd.Trace("open_url", {{"url", std::string(url)}});
    std::cout << "\n打开: " << url << std::endl;
    return true;
  });
  return engine.Run();
}
