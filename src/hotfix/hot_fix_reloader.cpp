#include "hotfix/hot_fix_reloader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/content_location.h"
#include "core/game_config.h"
#include "engine/ui/tweens.h"
#include "hotfix/client_app.h"
#include "hotfix/client_message_dispatcher.h"
#include "hotfix/error_banner.h"
#include "hotfix/method_manager.h"
#include "logging/log_utils.h"
#include "timer/timer_manager.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace quorvel {

void HotFixReloader::Watch(std::string folder) {
  m_folder = std::move(folder);
  m_running = ReadCurrent();
}

std::optional<std::uint32_t> HotFixReloader::ParseCurrent(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value;
}

std::optional<std::uint32_t> HotFixReloader::ReadCurrent() {
  if (m_folder.empty()) return std::nullopt;
  const std::string path = PathUtils::CombinePath(m_folder, kCurrentFile);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kCurrentFileLimit) return std::nullopt;
  try {
    return ParseCurrent(FileUtils::ReadAllText(path));
  } catch (const std::exception&) {
    return std::nullopt;  // being replaced: read again next frame
  }
}

ClientApp* HotFixReloader::RunningApp() {
  if (ClientApp* known = m_app.get(); known && !known->destroyed()) return known;
  // Never ClientApp::Singleton() here: that would make one. A lesson's scene is searched only until
  // its app is found.
  for (ClientApp* app : engine().FindComponents<ClientApp>(true))
    if (!app->destroyed()) {
      m_app = app;
      return app;
    }
  return nullptr;
}

void HotFixReloader::onFrame() {
  if (m_phase == Phase::TornDown) {
    LoadPending();
    return;
  }
  if (const std::optional<std::uint32_t> current = ReadCurrent(); current && current != m_running && current != m_pending) {
    const std::string build = PathUtils::CombinePath(m_folder, std::to_string(*current));
    std::error_code ec;
    if (std::filesystem::is_regular_file(PathUtils::CombinePath(build, ContentLocation::MethodName() + ".bytes"), ec))
      m_pending = current;
  }
  ClientApp* app = RunningApp();
  if (!m_handedOver) {
    if (app == nullptr) {
      m_shellRoots.clear();
      for (const auto& root : engine().rootNodes()) m_shellRoots.emplace_back(root.get());
      return;
    }
    m_handedOver = true;
  }
  const MethodManager* loader = MethodManager::Singleton();
  if (!m_pending || loader == nullptr || !loader->initialized()) return;
  if (app != nullptr) {
    TearDown(*app);
  } else {
    LoadPending();  // the last build did not load: nothing of it to tear down
  }
}

void HotFixReloader::TearDown(ClientApp& app) {
  m_carried = app.SaveReloadState();
  std::vector<SceneNode*> doomed{&app.node()};
  for (const auto& root : engine().rootNodes()) {
    SceneNode* node = root.get();
    if (node->destroyed() || node->keptAcrossLoads() || node == &app.node()) continue;
    const bool shells = std::any_of(m_shellRoots.begin(), m_shellRoots.end(), [node](const WeakRef<SceneNode>& kept) { return kept.get() == node; });
    if (!shells) doomed.push_back(node);
  }
  // Freed at the end of this frame, when their OnDestory runs in the old code.
  for (SceneNode* node : doomed) engine().Destroy(*node);
  Tweens::CancelAll();
  m_phase = Phase::TornDown;
}

void HotFixReloader::LoadPending() {
  m_phase = Phase::Watching;
  const std::uint32_t build = *m_pending;
  m_pending.reset();
  m_running = build;
  const auto started = std::chrono::steady_clock::now();
  // What the old code's last hooks may have left: nothing of it may be called once it is unloaded.
  if (TimerManager::Singleton()) TimerManager::Clear();
  Tweens::CancelAll();
  if (ClientMessageDisPatcher* dispatcher = ClientMessageDisPatcher::Singleton) dispatcher->ClientCallBackAction().clear();
  for (ErrorBanner* banner : engine().FindComponents<ErrorBanner>(true)) banner->Dismiss();
  if (GameConfig* config = GameConfig::Singleton())
    config->SetLiveFolder(PathUtils::CombinePath(m_folder, std::to_string(build)));
  MethodManager* loader = MethodManager::Singleton();
  try {
    loader->Reload(m_carried);
  } catch (const std::exception& e) {
    // The state stays for the next build: a broken save must not lose the author's place.
    LogUtils::LogException(e);
    LogUtils::LogError(StringUtils::LinkText("hot-fix build ", build, " did not load; the next save tries again"));
    return;
  }
  m_carried.reset();
  ++m_reloads;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  LogUtils::Log(StringUtils::LinkText("hot-fix build ", build, " loaded in place (", static_cast<int>(ms), " ms)"));
  // Its Awake runs now, its Start next frame; a throw there is the engine's to report, as at a start.
  ClientApp::Singleton();
}

}  // namespace quorvel
