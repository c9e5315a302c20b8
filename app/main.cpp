// quorvel: runs the shell on this machine: the start scene, the launcher's update check and the
// hand-over to the hot-fix application, with the launcher panels drawn on the terminal and, with
// --window, in a window as a student would see them.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "console/show_log.h"
#include "core/game_config.h"
#include "hotfix/method_manager.h"
#include "platform/engine.h"
#include "platform/png_image.h"
#include "platform/preview_window.h"
#include "util/string_utils.h"
#include "shell_front_end.h"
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
    "  --window            also draw the screens in a 1280x720 window (needs a display)\n"
    "  --screenshot FILE   with --window: write the last frame shown as a PNG when leaving\n"
    "  --dev               development build (hot-fix information logs kept)\n"
    "  --no-color          no terminal colours\n"
    "  --quiet-log         do not print engine log lines\n"
    "Exit codes: 0 left normally, 1 start-up failed, 2 bad usage, 130 interrupted.\n";

[[noreturn]] void Usage(const std::string& problem) {
  std::cerr << "quorvel: " << problem << "\n" << kUsage;
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  quorvel::EngineSettings settings;
  settings.echoLogToStderr = false;  // the front end prints log lines around its own
  quorvel::ShellFrontEndOptions ui;
  ui.color = ui.terminal = isatty(STDOUT_FILENO);
  bool window = false;
  std::string screenshot;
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
    } else if (arg == "--window") {
      window = true;
    } else if (arg == "--screenshot") {
      screenshot = value();
    } else if (arg == "--dev") {
      settings.developmentBuild = true;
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
  std::unique_ptr<quorvel::PreviewWindow> preview;
  if (window && !quorvel::PreviewWindow::DisplayAvailable()) {
    std::cerr << "quorvel: no display for --window; the terminal only\n";
  } else if (window) {
    quorvel::PreviewWindowSettings look;
    look.title = "Quorvel";
    // Sprites are content files: the downloaded copy first, else the packaged one.
    look.spriteFile = [](const std::string& sprite) { return quorvel::MethodManager::GetResPath(sprite + ".png"); };
    try {
      preview = quorvel::PreviewWindow::Open(engine, std::move(look));
    } catch (const quorvel::PreviewWindowError& e) {
      std::cerr << "quorvel: " << e.what() << "; the terminal only\n";
    }
  }
  quorvel::StartScene scene;
  try {
    scene = quorvel::BuildStartScene(engine, quorvel::ApplicationManagerConstructors());
  } catch (const std::exception& e) {
    std::cerr << "quorvel: start-up failed: " << e.what() << "\n";
    return 1;
  }
  // A developer looking at the window wants the console's toggle as soon as the log switch is on.
  if (preview && quorvel::GameConfig::Singleton() && quorvel::GameConfig::Singleton()->ShowLogFlag())
    quorvel::ShowLog::Singleton()->cachedNode().setActive(true);
  auto& frontEnd = engine.CreateNode("ShellFrontEnd").AddComponent<quorvel::ShellFrontEnd>(
      std::move(ui), scene.launcher, scene.loading, scene.content, scene.release);
  engine.setUrlOpener([&frontEnd](std::string_view url) {
    frontEnd.Trace("open_url", {{"url", std::string(url)}});
    std::cout << "\n打开: " << url << std::endl;
    return true;
  });
  const int exitCode = engine.Run();
  if (preview && !screenshot.empty() && !quorvel::WritePngFile(screenshot, preview->Capture()))
    std::cerr << "quorvel: cannot write " << screenshot << "\n";
  return exitCode;
}
