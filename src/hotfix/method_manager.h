// MethodManager: the hot-fix loader. It owns the script runtime that runs the hot-fix assembly and
// says where downloaded resources live (ResourcePath, GetResPath), which the launcher, the
// configuration and the resource list use too.
//
//   auto loader = std::make_shared<MethodManager>(nullptr, "Quorvel");
//   ManagerCenter::Singleton().Add(loader);
//   std::string file = MethodManager::GetResPath("Quorvel.bytes");   // downloaded copy first
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hotfix/i_manager.h"

namespace quorvel {

class IMethodAdapter;
class NetWorkManager;

class MethodManager : public IManager {
 public:
  MethodManager(std::shared_ptr<IMethodAdapter> adapter, std::string methodName);
  ~MethodManager() override;

  // The registered loader, or null; never creates one.
  static MethodManager* Singleton();

  void UnInit() override {}
  const std::string& GetMethodName() const { return methodName; }
  bool initialized() const { return bInit; }
  // The HTTP message service for hot-fix code; null until the script runtime exists.
  NetWorkManager* GetNetWrokManager() const;

  // persistent/archive/<method name>/<local version>/
  static std::string ResourcePath();
  // The downloaded copy when it exists, else the packaged path (not checked).
  static std::string GetResPath(std::string_view name);

 private:
  bool bInit{false};
  std::string methodName;
  std::unique_ptr<NetWorkManager> mNetWorkManager;
  std::shared_ptr<IMethodAdapter> mMethodAdapter;
};

}  // namespace quorvel
