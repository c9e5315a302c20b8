#include "hotfix/host_handles.h"

#include <unordered_map>

namespace quorvel {
namespace {

struct Entry {
  std::shared_ptr<void> object{};
  std::type_index type{typeid(void)};
  const void* identity{nullptr};  // nodes and components: the address they are found by
  ScriptRuntime* wrapperOwner{nullptr};
  ScriptObject wrapper{};
};

struct Table {
  std::int64_t next{0};
  std::unordered_map<std::int64_t, Entry> entries{};
  std::unordered_map<const void*, std::int64_t> byIdentity{};
};

Table& Handles() {
  static Table table;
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
  return handle;
}

}  // namespace

std::int64_t HostHandles::AddErased(std::shared_ptr<void> object, const std::type_info& type, const void* identity) {
  Table& table = Handles();
  if (identity != nullptr) {
    // One handle per object, so its wrapper is one script object too.
    auto found = table.byIdentity.find(identity);
    if (found != table.byIdentity.end()) {
      auto it = table.entries.find(found->second);
      if (it != table.entries.end() && it->second.type == std::type_index(type)) return found->second;
    }
  }
  std::int64_t handle = ++table.next;
  table.entries.emplace(handle, Entry{std::move(object), std::type_index(type), identity, nullptr, {}});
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
  Table& table = Handles();
  auto it = table.entries.find(handle);
  if (it == table.entries.end()) return {};
  Entry& entry = it->second;
  if (entry.wrapperOwner != &runtime || entry.wrapper.IsNull()) {
    entry.wrapper = runtime.CreateInstance(className, {ScriptValue(handle)});
    entry.wrapperOwner = &runtime;
  }
  return entry.wrapper;
}

ScriptRef HostHandles::WrapperRef(ScriptRuntime& runtime, std::int64_t handle, std::string_view className) {
  return Wrapper(runtime, handle, className).Raw();
}

void HostHandles::Clear() {
  Table& table = Handles();
  table.entries.clear();
  table.byIdentity.clear();
}

std::size_t HostHandles::Count() { return Handles().entries.size(); }

}  // namespace quorvel
