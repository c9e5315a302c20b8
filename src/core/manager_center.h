// ManagerCenter: the registry of the shell's managers. The launcher initialises it with the method
// name; the product's manager constructor creates and registers every manager; anyone finds one
// by type.
//
//   ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
//   GameConfig* config = ManagerCenter::Singleton().Get<GameConfig>();   // null when absent
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/i_manager.h"
#include "core/manager_constructor_entry.h"
#include "engine/type_name.h"

namespace quorvel {

class ManagerCenter {
 public:
  // Created on demand: the process-wide registry. The lock guards its creation only; Init, Add, Get
  // and Remove are main-thread only, like every manager they hand out.
  static ManagerCenter& Singleton();

  // Finds "<methodName>ManagerConstructor" among the application's manager constructors (the
  // product's ApplicationManagerConstructors(), handed down by whoever starts the app) and runs it;
  // once. Throws std::logic_error (invalid operation) or std::bad_cast as it finds faults.
  void Init(std::string_view methodName, bool editorRun, std::span<const ManagerConstructorEntry> constructors);

  // Registers a manager under its run-time type's short name, replacing an earlier one; null is ignored.
  void Add(std::shared_ptr<IManager> manager);

  // The manager registered under T's short name, if it is a T; else null.
  template <class T>
  T* Get() const {
    auto it = mManagers.find(ShortName<T>());
    return it == mManagers.end() ? nullptr : dynamic_cast<T*>(it->second.get());
  }

  template <class T>
  void Remove() {
    mManagers.erase(ShortName<T>());
  }

  bool initialized() const { return managerConstructor != nullptr; }
  // The method name Init ran the constructor for; empty before.
  const std::string& methodName() const { return mMethodName; }
  std::vector<std::string> RegisteredNames() const;

  // Drops the instance so a test can start from nothing; the product never tears the registry down.
  static void ResetForTests();

 private:
  ManagerCenter() = default;

  template <class T>
  static const std::string& ShortName() {
    static const std::string name = TypeName::Short(typeid(T));
    return name;
  }

  static inline std::mutex SyncRoot;
  static inline std::atomic<ManagerCenter*> s_Instance{nullptr};

  std::map<std::string, std::shared_ptr<IManager>, std::less<>> mManagers;
  std::unique_ptr<IManagerConstructor> managerConstructor;
  std::string mMethodName;
};

}  // namespace quorvel
