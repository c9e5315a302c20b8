#include "product/quorvel_manager_constructor.h"

#include "content/download_manager.h"
#include "native/android/android_native_plugins.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "native/native_web_view.h"
#include "native/system_browser_web_view.h"
#include "native/window_web_view.h"
#include "net/network_manager.h"
#include "content/downloader_manager_log.h"
#include "util/path_utils.h"
#include "content/r_asset_map.h"
#include "core/manager_center.h"
#include "host_api/host_bindings.h"
#include "hotfix/method_manager.h"
#include "console/show_log.h"
#include "core/game_config.h"
#include "launch/content_mirrors.h"
#include "launch/version_upgrade_manager.h"
#include "net/cloud_upload/cloud_upload_settings.h"
#include "logging/log_utils.h"
#include "platform/http/http.h"
#include "engine/main_thread_dispatcher.h"
#include "product/quorvel_log_adapter.h"
#include "product/quorvel_method_adapter.h"
#include "timer/timer_manager.h"
#include "engine/services/engine_services.h"

namespace quorvel {

std::span<const ManagerConstructorEntry> ApplicationManagerConstructors() {
  // Static, because the returned span only points at the table and must stay valid after the call.
  static const ManagerConstructorEntry table[] = {
      ManagerConstructorEntry::Require<QuorvelManagerConstructor>("QuorvelManagerConstructor"),
  };
  return table;
}

std::shared_ptr<GameConfig> QuorvelManagerConstructor::LoadGameConfig() {
  auto config = std::make_shared<GameConfig>();
  config->Load(GameConfig::GameConfigFile());
  // The same file is read a second time, here for the upload settings.
  QiNiuTools::CloudUploadSettings::Load(GameConfig::GameConfigFile());
  // Copied into a global flag, so log code can test it without holding the configuration.
  LogUtils::showLogFlag = config->ShowLogFlag();
  if (config->ShowLogFlag())
    if (ShowLog* console = ShowLog::Singleton()) console->Create();
  return config;
}

void QuorvelManagerConstructor::Init(const std::string& methodName, bool editor) {
  LogUtils::Init(std::make_shared<QuorvelLogAdapter>());
  PathUtils::DirectoryCreate(PathUtils::TempPath(), true);

  auto loader = std::make_shared<MethodManager>(std::make_shared<QuorvelMethodAdapter>(), methodName, &HostBindings::Bind);
  // In the editor the hot-fix assembly is loaded now; on a device the launcher does it at hand-over.
  if (editor) loader->Init();
  ManagerCenter::Singleton().Add(loader);

  ManagerCenter::Singleton().Add(LoadGameConfig());

  ManagerCenter::Singleton().Add(std::make_shared<DownLoadManager>()->Init(std::make_shared<DownloaderManagerLog>()));
  ManagerCenter::Singleton().Add(std::make_shared<RAssetMap>());
  ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
  auto versions = std::make_shared<VersionUpgradeManager>();
  versions->contentMirrors = ContentMirrors::Load(GameConfig::GameConfigFile());
  ManagerCenter::Singleton().Add(versions);

  // This build is the Android flavour: the native facades talk to the host through the Java bridge.
  RegisterAndroidPlugins();
  // No view can be laid over the app here: with a display a page gets a window of its own, else it
  // opens in the system browser once it loads.
  auto webView = std::make_shared<NativeWebView>();
  if (WindowWebView::DisplayPresent()) {
    webView->SetAdapter(std::make_shared<WindowWebView>());
  } else {
    webView->SetAdapter(std::make_shared<SystemBrowserWebView>());
  }
  ManagerCenter::Singleton().Add(webView);
  NetWorkManager::SetSystemProxySource([] {
    Device* device = NativePlugins::device();
    return device ? device->GetURLConnection() : std::string();
  });

  MainThreadDispatcher::Init();
  EngineServices::AttachHttp();
  PathUtils::DirectoryDelete(PathUtils::CombinePath(PathUtils::PersistentDataPath(), "HTTPCache"), true);
}

}  // namespace quorvel
