/*
 * Creates the process-wide registry, runs the product's manager constructor once and files
 * managers by class name. Init picks the constructor from the given table, and that constructor's
 * own Init is where managers are meant to be added. Names come from run-time types here and from
 * the requested type in Get, so both sides must shorten them alike.
 */
#include "core/manager_center.h"

#include <stdexcept>
#include <typeinfo>

#include "util/string_utils.h"

namespace quorvel {

ManagerCenter& ManagerCenter::Singleton() {
  if (ManagerCenter* existing = s_Instance.load(std::memory_order_acquire)) return *existing;
  std::lock_guard lock(SyncRoot);
  // Checked again under the lock, since another thread may have created the instance while this
  // one waited.
  if (ManagerCenter* existing = s_Instance.load(std::memory_order_relaxed)) return *existing;
  auto* created = new ManagerCenter();
  s_Instance.store(created, std::memory_order_release);
  return *created;
}

void ManagerCenter::ResetForTests() {
  std::lock_guard lock(SyncRoot);
  // Deletes the managers' owner, so references and raw manager pointers obtained earlier must not
  // be used afterwards.
  delete s_Instance.exchange(nullptr);
}

void ManagerCenter::Init(std::string_view methodName, bool editorRun,
                         std::span<const ManagerConstructorEntry> constructors) {
  if (managerConstructor) return;
  const std::string className = StringUtils::LinkText(methodName, "ManagerConstructor");
  const ManagerConstructorEntry* entry = nullptr;
  // There is no break, so the last of several entries with the same name wins.
  for (const auto& candidate : constructors)
    if (candidate.name == className) entry = &candidate;
  if (!entry) throw std::logic_error(StringUtils::LinkText("class ", className, " not found"));
  if (!entry->hasNonPublicConstructor)
    throw std::logic_error(StringUtils::LinkText("class ", methodName, "ManagerConstructor must contain a private constructor"));
  if (!entry->implementsInterface) throw std::bad_cast();
  std::unique_ptr<IManagerConstructor> created = entry->create ? entry->create() : nullptr;
  if (!created) {
    managerConstructor = nullptr;
    throw std::logic_error(StringUtils::LinkText("class ", methodName, "ManagerConstructor instance is null"));
  }
  // Stored before Init runs, so a nested ManagerCenter::Init during it returns at once.
  managerConstructor = std::move(created);
  mMethodName = std::string(methodName);
  managerConstructor->Init(std::string(methodName), editorRun);
}

void ManagerCenter::Add(std::shared_ptr<IManager> manager) {
  if (!manager) return;
  const IManager& ref = *manager;
  // typeid on a reference to a polymorphic object gives its run-time class, so a lookup by a base
  // class's name does not find it.
  mManagers[TypeName::Short(typeid(ref))] = std::move(manager);
}

std::vector<std::string> ManagerCenter::RegisteredNames() const {
  std::vector<std::string> names;
  for (const auto& [name, manager] : mManagers) names.push_back(name);
  return names;
}

}  // namespace quorvel
