// quorvel: runs the shell on this machine: the start scene, the launcher's update check and the
// hand-over to the hot-fix application, with the launcher panels drawn on the terminal and, with
// --window, in a window as a student would see them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "console/show_log.h"
#include "core/game_config.h"
#include "hotfix/error_banner.h"
#include "hotfix/hot_fix_reloader.h"
#include "hotfix/method_manager.h"
#include "hotfix/startup_recovery.h"
#include "launch/start_scene.h"
#include "native/media_library.h"
#include "native/system_dialog.h"
#include "engine/engine.h"
#include "platform/fs/file_system.h"
#include "platform/http/http.h"
#include "platform/json/json.h"
#include "platform/image/png_image.h"
#include "preview/preview_module.h"
#include "product/quorvel_manager_constructor.h"
#include "host_dialogs.h"
#include "shell_front_end.h"
#include "shell_options.h"
#include "terminal_screen.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace {

constexpr std::string_view kHotFixSeparator = "\n-----------------------------------------------------------\n";

// The packaged configuration, checked before anything is asked of a server: a shell without it
// would only show a failed update. Empty when usable, else what is wrong, naming the file.
std::string CheckConfiguration(const std::string& path) {
  namespace fs = std::filesystem;
  if (!fs::is_regular_file(path))
    return path + ": no such file (is --data the packaged-files folder? A build's demo package is build/demo/packaged)";
  std::string error;
  std::string text;
  try {
    text = quorvel::FileUtils::ReadAllText(path);
  } catch (const std::exception& e) {
    return path + ": cannot be read: " + e.what();
  }
  const std::optional<quorvel::JsonValue> json = quorvel::JsonValue::Parse(text, &error);
  if (!json || !json->isObject()) return path + ": not a JSON object" + (error.empty() ? "" : ": " + error);
  const std::optional<std::string> api = json->GetString("apiUrl");
  if (!api || api->empty()) return path + ": no \"apiUrl\"";
  try {
    (void)quorvel::HttpClient::NormaliseUrl(*api);
  } catch (const std::invalid_argument&) {
    // Not echoed: the address may carry credentials.
    return path + ": \"apiUrl\" is not an absolute http or https address";
  }
  return {};
}

// The CA file trusted besides the system store: the option, else the usual environment variables.
std::string ExtraCaFile(const std::string& option, std::string& source) {
  source = "--ca-file";
  if (!option.empty()) return option;
  for (const char* name : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      source = name;
      return value;
    }
  }
  return {};
}

// An engine log line as a person reads it: information lines without the script stack that the
// hot-fix log format appends (kept in the log files, and shown for warnings and errors).
std::string ScreenLogLine(const std::string& text, const std::string& stackTrace, quorvel::LogType type) {
  std::string line = quorvel::StringUtils::LinkText("[", quorvel::LogTypeName(type), "] ", text);
  if (type == quorvel::LogType::Log) {
    if (const std::size_t stack = line.find(kHotFixSeparator); stack != std::string::npos) line.resize(stack);
    return line;
  }
  if (!stackTrace.empty() && (type == quorvel::LogType::Error || type == quorvel::LogType::Exception))
    line.append("\n").append(stackTrace);
  return line;
}

// The preview window, or null when none was asked for or none can be had (the terminal then
// stays the only face).
quorvel::PreviewModule::Window OpenWindow(const quorvel::PreviewModule* module, quorvel::Engine& engine, int width,
                                          int height, std::function<void(char)> onKey) {
  quorvel::PreviewModule::Window none(nullptr, nullptr);
  if (!module) return none;
  if (!module->displayAvailable()) {
    std::cerr << "quorvel: no display for --window; the terminal only\n";
    return none;
  }
  quorvel::PreviewWindowSettings look;
  look.title = "Quorvel";
  look.width = width;
  look.height = height;
  look.onKey = std::move(onKey);
  // Sprites are content files: the downloaded copy first, else the packaged one.
  look.spriteFile = [](const std::string& sprite) { return quorvel::MethodManager::GetResPath(sprite + ".png"); };
  try {
    return module->Open(engine, std::move(look));
  } catch (const quorvel::PreviewWindowError& e) {
    std::cerr << "quorvel: " << e.what() << "; the terminal only\n";
    return none;
  }
}

// A storage folder that existed before with a wider mode (made by hand, or by an older shell) is
// narrowed like one the shell makes. Only our own folder, and never a shared one like /tmp.
void NarrowToOwner(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return;
  if ((info.st_mode & S_ISVTX) != 0 || (info.st_mode & 077) == 0) return;
  ::chmod(folder.c_str(), info.st_mode & 07700);
}

}  // namespace

int main(int argc, char** argv) {
  // Storage holds accounts, tokens and paid content: folders 0700, files 0600, whoever creates them.
  ::umask(077);
  quorvel::ShellOptions options = quorvel::ShellOptions::Parse({argv + 1, argv + argc});
  if (options.help) {
    std::cout << quorvel::ShellOptions::kUsage;
    return 0;
  }
  if (!options.error.empty()) {
    // One line that says what is wrong, not buried above the whole usage.
    std::cerr << "quorvel: " << options.error << " (quorvel --help lists the options)\n";
    return 2;
  }
  if (options.settleFrames > 0) quorvel::StartupRecovery::settleFrames = options.settleFrames;
  if (options.watchdogSeconds > 0) quorvel::StartupRecovery::watchdogSeconds = options.watchdogSeconds;
  if (options.httpTimeoutSeconds > 0)
    quorvel::HttpClient::Instance().SetRequestTimeout(
        std::chrono::milliseconds(static_cast<long>(options.httpTimeoutSeconds * 1000)));
  if (options.httpVersion) quorvel::HttpClient::Instance().SetHttpVersion(*options.httpVersion);
  std::string caSource;
  const std::string caFile = ExtraCaFile(options.caFile, caSource);
  if (!caFile.empty() && !std::filesystem::is_regular_file(caFile)) {
    std::cerr << "quorvel: " << caSource << " names " << caFile << ", which is not a file\n";
    return options.caFile.empty() ? 1 : 2;
  }

  // The screen outlives the engine: the application's own shutdown lines come while it goes.
  quorvel::TerminalScreen screen(isatty(STDOUT_FILENO));
  options.ui.color = options.ui.color && screen.terminal();
  quorvel::ShellOutcome outcome;
  int code = 0;
  {
    // Declared before the engine: its listeners run until the engine is gone.
    quorvel::WeakRef<quorvel::Lancher> launcher;
    quorvel::WeakRef<quorvel::ShellFrontEnd> front;
    quorvel::Engine engine(options.engine);
    // Content, records and logs all live in storage: without it the start could only fail in a loop.
    auto useStorage = [&engine]() {
      try {
        quorvel::PathUtils::DirectoryCreate(engine.storage().persistentDataPath(), true);
        NarrowToOwner(engine.storage().persistentDataPath());
        quorvel::FileSystem::ProbeWritableFolder(engine.storage().persistentDataPath());
        return true;
      } catch (const std::exception& e) {
        std::cerr << "quorvel: start-up failed: the storage folder is unusable: " << e.what() << "\n";
        return false;
      }
    };
    // A storage folder is made only once the package is known good: a mistyped --data leaves none behind.
    std::error_code ec;
    const bool storageExists = std::filesystem::exists(engine.storage().persistentDataPath(), ec);
    if (storageExists && !useStorage()) return 1;
    if (std::string problem = CheckConfiguration(quorvel::GameConfig::GameConfigFile()); !problem.empty()) {
      std::cerr << "quorvel: " << problem << "\n";
      return 1;
    }
    if (!storageExists && !useStorage()) return 1;
    if (!caFile.empty()) quorvel::HttpClient::Instance().SetExtraCaFile(caFile);
    if (options.ui.showLog)
      engine.log().AddListener([&](const std::string& text, const std::string& stackTrace, quorvel::LogType type) {
        // The application logs from inside the hand-over, before the front end's next frame.
        quorvel::Lancher* l = launcher.get();
        if (quorvel::ShellFrontEnd* f = front.get(); f && l && l->updateStatus() == quorvel::UpdateStatus::Updated)
          f->HandOverStarts();
        screen.Print(ScreenLogLine(text, stackTrace, type));
      });
    // Keys typed in the window count as keys typed in the terminal.
    // Opened only for a window: a start without one loads none of the window's libraries.
    const quorvel::PreviewModule* previewModule = nullptr;
    if (options.window) {
      std::string why;
      previewModule = quorvel::PreviewModule::Load(why);
      if (!previewModule) std::cerr << "quorvel: no preview window (" << why << "); the terminal only\n";
    }
    quorvel::PreviewModule::Window preview =
        OpenWindow(previewModule, engine, options.windowWidth, options.windowHeight, [&front](char key) {
          if (quorvel::ShellFrontEnd* f = front.get()) f->PressKey(key);
        });
    // Made before the start scene, so an exception while the application starts shows too.
    if (preview && options.engine.developmentBuild) {
      auto& banner = engine.CreateNode("ErrorBanner").AddComponent<quorvel::ErrorBanner>();
      banner.WatchBuildStatus(options.buildStatus);
    }
    if (!options.liveFolder.empty())
      engine.CreateNode("HotFixReloader").AddComponent<quorvel::HotFixReloader>().Watch(options.liveFolder);
    quorvel::StartScene scene;
    try {
      scene = quorvel::BuildStartScene(engine, quorvel::ApplicationManagerConstructors());
    } catch (const std::exception& e) {
      std::cerr << "quorvel: start-up failed: " << e.what() << "\n";
      return 1;
    }
    // A developer looking at the window wants the console's toggle as soon as the log switch is on.
    if (preview && quorvel::GameConfig::Singleton() && quorvel::GameConfig::Singleton()->ShowLogFlag()) {
      quorvel::ShowLog* console = quorvel::ShowLog::Singleton();
      console->cachedNode().setActive(true);
      if (options.console) console->SetPanelShown(true);
    }
    // The host's dialogs and photo picker are the shell's to show: numbered prompts, and panels in
    // the window.
    quorvel::SystemDialogPresenting::Enable(true);
    quorvel::PhotoPickerPresenting::Enable(true);
    if (preview) {
      quorvel::AddSystemDialogOverlay(*previewModule, engine);
      quorvel::AddPhotoPickerOverlay(*previewModule, engine);
    }
    options.ui.windowShowsDialogs = preview != nullptr;
    auto& frontEnd = engine.CreateNode("ShellFrontEnd").AddComponent<quorvel::ShellFrontEnd>(
        std::move(options.ui), screen, outcome, scene.launcher, scene.loading, scene.content, scene.release);
    launcher = quorvel::WeakRef<quorvel::Lancher>(scene.launcher);
    front = quorvel::WeakRef<quorvel::ShellFrontEnd>(&frontEnd);
    engine.urlOpener().Replace([&frontEnd, &screen](std::string_view url) {
      quorvel::JsonValue fields = quorvel::JsonValue::Object();
      fields.Set("url", url);
      frontEnd.Trace("open_url", std::move(fields));
      screen.Print(quorvel::StringUtils::LinkText("\n打开: ", url));
      return true;
    });
    code = engine.Run();
    if (preview && !options.screenshot.empty() && !quorvel::WritePngFile(options.screenshot, previewModule->capture(*preview)))
      std::cerr << "quorvel: cannot write " << options.screenshot << "\n";
  }
  screen.EndStatus();
  // 0 means the application ran and was left; leaving before it started is a failed start.
  if (code == 0 && !outcome.started) {
    std::cerr << "quorvel: " << (outcome.failure.empty() ? "left before the application started" : outcome.failure) << "\n";
    return 1;
  }
  if (code == 1 && !outcome.failure.empty()) std::cerr << "quorvel: " << outcome.failure << "\n";
  // The application was handed over but its own code failed the start: not a run that went well.
  if (code == 0 && quorvel::StartupRecovery::FailedThisRun()) {
    std::cerr << "quorvel: the hot-fix application failed to start: " << *quorvel::StartupRecovery::FailedThisRun() << "\n";
    return 1;
  }
  return code;
}
