#include "hotfix/host_handles.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvel {
namespace {

struct Entry {
  std::shared_ptr<void> object{};
  std::type_index type{typeid(void)};
  const void* identity{nullptr};  // nodes and components: the address they are found by
  ScriptRuntime* wrapperOwner{nullptr};
  std::string wrapperClass{};
  ScriptObject wrapper{};                 // weak: the script side decides how long it lives
  bool (*dead)(const Entry&){nullptr};    // set for engine objects: true once destroyed
};

struct Table {
  std::int64_t next{0};
  std::unordered_map<std::int64_t, Entry> entries{};
  std::unordered_map<const void*, std::int64_t> byIdentity{};
  std::size_t sweepAt{1024};  // sweep destroyed engine objects when the table reaches this size
};

Table& Handles() {
  static Table table;
  return table;
}

// Releases arrive from the finalizer thread; only this queue is shared with it.
struct Pending {
  std::mutex mutex;
  std::vector<std::pair<std::int64_t, bool>> released;
};
Pending& Released() {
  static Pending pending;
  return pending;
}

void Erase(Table& table, std::unordered_map<std::int64_t, Entry>::iterator it) {
  if (it->second.identity != nullptr) {
    auto found = table.byIdentity.find(it->second.identity);
    if (found != table.byIdentity.end() && found->second == it->first) table.byIdentity.erase(found);
  }
  table.entries.erase(it);
}

void ApplyReleases(Table& table) {
  std::vector<std::pair<std::int64_t, bool>> released;
  {
    std::lock_guard lock(Released().mutex);
    if (Released().released.empty()) return;
    released.swap(Released().released);
  }
  for (const auto& [handle, disposed] : released) {
    auto it = table.entries.find(handle);
    if (it == table.entries.end()) continue;
    // A finalized wrapper may have been replaced by a new one before its release got here.
    if (!disposed && !it->second.wrapper.IsNull()) continue;
    Erase(table, it);
  }
}

void Sweep(Table& table) {
  for (auto it = table.entries.begin(); it != table.entries.end();) {
    auto next = std::next(it);
    if (it->second.dead && it->second.dead(it->second)) Erase(table, it);
    it = next;
  }
  table.sweepAt = std::max<std::size_t>(1024, table.entries.size() * 2);
}

// Pending releases first; then, when the table doubled since the last sweep, destroyed objects.
Table& Maintained() {
  Table& table = Handles();
  ApplyReleases(table);
  if (table.entries.size() >= table.sweepAt) Sweep(table);
  return table;
}

template <class T>
T* Live(std::int64_t handle) {
  auto ref = HostHandles::Get<WeakRef<T>>(handle);
  return ref ? ref->get() : nullptr;
}

template <class T>
std::int64_t ForObject(T* object) {
  if (object == nullptr) return 0;
  Table& table = Handles();
  auto found = table.byIdentity.find(object);
  // An address is reused once its object is gone: the old handle then reads null.
  if (found != table.byIdentity.end() && Live<T>(found->second) == object) return found->second;
  std::int64_t handle = HostHandles::Add(std::make_shared<WeakRef<T>>(object));
  table.byIdentity[object] = handle;  // replaces the dead object's entry
  table.entries[handle].dead = [](const Entry& e) { return static_cast<const WeakRef<T>*>(e.object.get())->get() == nullptr; };
  return handle;
}

}  // namespace

std::int64_t HostHandles::AddErased(std::shared_ptr<void> object, const std::type_info& type, const void* identity) {
  Table& table = Maintained();
  if (identity != nullptr) {
    // One handle per object, so its wrapper is one script object too.
    auto found = table.byIdentity.find(identity);
    if (found != table.byIdentity.end()) {
      auto it = table.entries.find(found->second);
      if (it != table.entries.end() && it->second.type == std::type_index(type)) return found->second;
    }
  }
  std::int64_t handle = ++table.next;
  table.entries.emplace(handle, Entry{std::move(object), std::type_index(type), identity, nullptr, {}, {}, nullptr});
  if (identity != nullptr) table.byIdentity[identity] = handle;
  return handle;
}

std::shared_ptr<void> HostHandles::GetErased(std::int64_t handle, const std::type_info& type) {
  Table& table = Handles();
  auto it = table.entries.find(handle);
  if (it == table.entries.end() || it->second.type != std::type_index(type)) return nullptr;
  return it->second.object;
}

std::int64_t HostHandles::ForNode(SceneNode* node) { return ForObject(node); }
std::int64_t HostHandles::ForComponent(Component* component) { return ForObject(component); }
SceneNode* HostHandles::Node(std::int64_t handle) { return Live<SceneNode>(handle); }
Component* HostHandles::ComponentOf(std::int64_t handle) { return Live<Component>(handle); }

ScriptObject HostHandles::Wrapper(ScriptRuntime& runtime, std::int64_t handle, std::string_view className) {
  if (handle == 0) return {};
  Table& table = Maintained();
  auto it = table.entries.find(handle);
  if (it == table.entries.end()) return {};
  Entry& entry = it->second;
  if (entry.wrapperOwner == &runtime && entry.wrapperClass == className)
    if (ScriptRef live = entry.wrapper.Raw()) return ScriptObject(live);
  ScriptObject made = runtime.CreateInstance(className, {ScriptValue(handle)});
  entry.wrapper = made.Weak();
  entry.wrapperOwner = &runtime;
  entry.wrapperClass = std::string(className);
  return made;
}

ScriptRef HostHandles::WrapperRef(ScriptRuntime& runtime, std::int64_t handle, std::string_view className) {
  return Wrapper(runtime, handle, className).Raw();
}

void HostHandles::Release(std::int64_t handle, bool disposed) noexcept {
  try {
    std::lock_guard lock(Released().mutex);
    Released().released.emplace_back(handle, disposed);
  } catch (...) {
    // Out of memory in a finalizer: the entry stays until the teardown.
  }
}

void HostHandles::Collect() {
  Table& table = Handles();
  ApplyReleases(table);
  Sweep(table);
}

void HostHandles::Clear() {
  Table& table = Handles();
  table.entries.clear();
  table.byIdentity.clear();
  table.sweepAt = 1024;
  std::lock_guard lock(Released().mutex);
  Released().released.clear();
}

std::vector<std::shared_ptr<void>> HostHandles::AllErased(const std::type_info& type) {
  std::vector<std::shared_ptr<void>> out;
  for (const auto& [handle, entry] : Handles().entries)
    if (entry.type == std::type_index(type)) out.push_back(entry.object);
  return out;
}

std::size_t HostHandles::Count() { return Maintained().entries.size(); }

}  // namespace quorvel
