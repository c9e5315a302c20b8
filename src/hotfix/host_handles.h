// HostHandles: the table behind the host API's wrapper objects. Host objects that hot-fix code
// holds (scene nodes, components, requests, forms, behaviour data) cross as 64-bit handles; the
// C# wrapper of a handle is made once per runtime and class and reused while it lives, so hot-fix
// code sees one object per host object. Main thread only, except Release.
//
// Release protocol: the table holds its wrappers weakly. A wrapper that hot-fix code disposes, or
// that the collector finalizes, releases its handle (Release, from any thread; the finalizer
// thread calls it); the main thread drops released entries at its next use of the table, and a
// finalizer's release is ignored when a newer wrapper of the handle lives. Entries of nodes and
// components whose engine object was destroyed are swept as the table grows.
//
//   std::int64_t h = HostHandles::Add(request);                        // shared ownership
//   ScriptObject wrapper = HostHandles::Wrapper(runtime, h, "Quorvel.HttpRequest");
//   std::shared_ptr<HttpRequest> back = HostHandles::Get<HttpRequest>(h);   // null for another type
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/engine.h"
#include "platform/script/script_runtime.h"

namespace quorvel {

class HostHandles {
 public:
  // The handle of `object`, sharing its ownership; the same handle for the same object.
  template <class T>
  static std::int64_t Add(std::shared_ptr<T> object) {
    if (!object) return 0;
    const void* identity = object.get();
    return AddErased(std::static_pointer_cast<void>(std::move(object)), typeid(T), identity);
  }
  // The object of a handle made by Add<T>; null for 0, an unknown handle or another type.
  template <class T>
  [[nodiscard]] static std::shared_ptr<T> Get(std::int64_t handle) {
    return std::static_pointer_cast<T>(GetErased(handle, typeid(T)));
  }
  // The handle of a live node or component (the same one while it lives); 0 for null.
  [[nodiscard]] static std::int64_t ForNode(SceneNode* node);
  [[nodiscard]] static std::int64_t ForComponent(Component* component);
  // Null once the object was destroyed, and for handles of other kinds.
  [[nodiscard]] static SceneNode* Node(std::int64_t handle);
  [[nodiscard]] static Component* ComponentOf(std::int64_t handle);

  // The C# wrapper of `handle` in `runtime`: an object of `className` built with its (long)
  // constructor, made on first use. A null object for handle 0.
  [[nodiscard]] static ScriptObject Wrapper(ScriptRuntime& runtime, std::int64_t handle, std::string_view className);
  [[nodiscard]] static ScriptRef WrapperRef(ScriptRuntime& runtime, std::int64_t handle, std::string_view className);

  // Any thread: the wrapper of `handle` was disposed (disposed = true: drop the entry whatever
  // wrappers live) or finalized (drop it only when no wrapper of it lives any more).
  static void Release(std::int64_t handle, bool disposed) noexcept;
  // Main thread: applies pending releases and sweeps entries of destroyed engine objects now.
  static void Collect();

  // Drops every handle (the loader's teardown).
  static void Clear();
  // Every object of type T the table holds, for a teardown that must end them before Clear.
  template <class T>
  [[nodiscard]] static std::vector<std::shared_ptr<T>> All() {
    std::vector<std::shared_ptr<T>> out;
    for (std::shared_ptr<void>& object : AllErased(typeid(T))) out.push_back(std::static_pointer_cast<T>(std::move(object)));
    return out;
  }
  [[nodiscard]] static std::size_t Count();

 private:
  static std::int64_t AddErased(std::shared_ptr<void> object, const std::type_info& type, const void* identity);
  static std::shared_ptr<void> GetErased(std::int64_t handle, const std::type_info& type);
  static std::vector<std::shared_ptr<void>> AllErased(const std::type_info& type);
};

}  // namespace quorvel
