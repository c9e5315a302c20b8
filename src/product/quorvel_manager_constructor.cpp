#include "product/quorvel_manager_constructor.h"

#include "native/android/android_native_plugins.h"
#include "native/device.h"
#include "native/native_plugins.h"
#include "net/net_work_manager.h"

#include "content/down_load_manager.h"
#include "content/downloader_manager_log.h"
#include "content/path_utils.h"
#include "content/r_asset_map.h"
#include "hotfix/manager_center.h"
#include "hotfix/method_manager.h"
#include "launch/game_config.h"
#include "launch/version_upgrade_manager.h"
#include "logging/log_utils.h"
#include "platform/http_client.h"
#include "platform/main_thread_dispatcher.h"
#include "product/quorvel_log_adapter.h"
#include "product/quorvel_method_adapter.h"
#include "util/timer_manager.h"

namespace quorvel {

std::span<const ManagerConstructorEntry> ApplicationManagerConstructors() {
  static const ManagerConstructorEntry table[] = {
      ManagerConstructorEntry::Require<QuorvelManagerConstructor>("QuorvelManagerConstructor"),
  };
  return table;
}

void QuorvelManagerConstructor::Init(const std::string& methodName, bool editor) {
  LogUtils::Init(std::make_shared<QuorvelLogAdapter>());
  PathUtils::DirectoryCreate(PathUtils::TempPath(), true);

  auto loader = std::make_shared<MethodManager>(std::make_shared<QuorvelMethodAdapter>(), methodName);
  // In the editor the hot-fix assembly is loaded now; on a device the launcher does it at hand-over.
  if (editor) loader->Init();
  ManagerCenter::Singleton().Add(loader);

  // Finds game.json under the method name of the loader registered above.
  ManagerCenter::Singleton().Add(std::make_shared<GameConfig>());

  ManagerCenter::Singleton().Add(std::make_shared<DownLoadManager>()->Init(std::make_shared<DownloaderManagerLog>()));
  ManagerCenter::Singleton().Add(std::make_shared<RAssetMap>());
  ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
  ManagerCenter::Singleton().Add(std::make_shared<VersionUpgradeManager>());

  // This build is the Android flavour: the native facades talk to the host through the Java bridge.
  RegisterAndroidPlugins();
  NetWorkManager::SetSystemProxySource([] {
    Device* device = NativePlugins::device();
    return device ? device->GetURLConnection() : std::string();
  });

  MainThreadDispatcher::Init();
  HttpClient::AttachToEngine();
  PathUtils::DirectoryDelete(PathUtils::CombinePath(PathUtils::PersistentDataPath(), "HTTPCache"), true);
}

}  // namespace quorvel
