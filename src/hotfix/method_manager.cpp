#include "hotfix/method_manager.h"

#include <filesystem>

#include "content/path_utils.h"
#include "hotfix/manager_center.h"
#include "launch/game_config.h"
#include "launch/global.h"
#include "net/net_work_manager.h"
#include "util/tools.h"

namespace quorvel {

MethodManager::MethodManager(std::shared_ptr<IMethodAdapter> adapter, std::string name)
    : methodName(std::move(name)), mNetWorkManager(std::make_unique<NetWorkManager>()), mMethodAdapter(std::move(adapter)) {}

MethodManager::~MethodManager() = default;

NetWorkManager* MethodManager::GetNetWrokManager() const {
  // The service exists from construction, but hot-fix code may use it only once it runs.
  return bInit ? mNetWorkManager.get() : nullptr;
}

MethodManager* MethodManager::Singleton() { return ManagerCenter::Singleton().Get<MethodManager>(); }

namespace {
// The method name of the registered loader; before one is registered, the product's.
std::string CurrentMethodName() {
  if (MethodManager* loader = MethodManager::Singleton()) return loader->GetMethodName();
  return Global::strMethodName();
}
}  // namespace

std::string MethodManager::ResourcePath() {
  const GameConfig* config = GameConfig::Singleton();
  const std::string version = config ? config->LocalVersion() : std::string();
  return PathUtils::CombinePath(PathUtils::PersistentDataPath(), "archive", CurrentMethodName(), version);
}

std::string MethodManager::GetResPath(std::string_view name) {
  std::string downloaded = PathUtils::CombinePath(ResourcePath(), name);
  std::error_code ec;
  if (std::filesystem::is_regular_file(downloaded, ec)) return downloaded;
  return PathUtils::CombinePath(PathUtils::StreamingAssetsWWWPath(), CurrentMethodName(), Tools::GetPlatformDefines(),
                                name);
}

}  // namespace quorvel
