// NativePlugins: the native-services component. It lives on the node "NativePlugins", which the
// Android host addresses its answers to, and carries one facade per service, made on first use:
// the platform's implementation when one is registered under the facade's name + "Android", else
// the plain facade, which answers for a platform without the host.
//
//   NativePlugins::RegisterImplementation<DeviceAndroid>();   // at start-up (RegisterAndroidPlugins)
//   Device* device = NativePlugins::device();                 // null once the node is gone
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeinfo>

#include "core/singleton_mono.h"
#include "platform/base/type_name.h"

namespace quorvel {

class Device;
class MediaLibrary;
class SystemDialog;

class NativePlugins : public SingletonMono<NativePlugins> {
 public:
  static Device* device();
  static MediaLibrary* mediaLibrary();
  static SystemDialog* systemDialog();

  // Registers Impl under its own full name; a facade T finds it as T's name + "Android".
  template <class Impl>
  static void RegisterImplementation() {
    Implementation entry;
    entry.create = [](SceneNode& node) -> Component& { return node.AddComponent<Impl>(); };
    entry.throwPointer = [] { throw static_cast<Impl*>(nullptr); };
    Implementations()[TypeName::Full(typeid(Impl))] = std::move(entry);
  }
  static void ClearImplementations() { Implementations().clear(); }

  // The component of type T (or derived) on this node, making the registered implementation of T,
  // or a plain T, when there is none.
  template <class T>
  T& AddComponentBasedOnPlatformOnlyIfRequired() {
    if (T* existing = node().GetComponent<T>()) return *existing;
    auto it = Implementations().find(TypeName::Full(typeid(T)) + "Android");
    if (it != Implementations().end() && Derives<T>(it->second)) {
      return dynamic_cast<T&>(it->second.create(node()));
    }
    return node().AddComponent<T>();
  }

 private:
  struct Implementation {
    std::function<Component&(SceneNode&)> create;
    // Throws an Impl*: a catch of T* then tells whether Impl derives from T without making one.
    std::function<void()> throwPointer;
  };
  static std::map<std::string, Implementation>& Implementations();

  template <class T>
  static bool Derives(const Implementation& entry) {
    try {
      entry.throwPointer();
    } catch (T*) {
      return true;
    } catch (...) {
    }
    return false;
  }

  template <class T>
  static T* Facade(WeakRef<T>& cache) {
    NativePlugins* plugins = Singleton();
    if (plugins == nullptr) return nullptr;
    if (cache.get() == nullptr) cache = &plugins->AddComponentBasedOnPlatformOnlyIfRequired<T>();
    return cache.get();
  }

  static inline WeakRef<MediaLibrary> mMediaLibrary;
  static inline WeakRef<Device> mDevice;
  static inline WeakRef<SystemDialog> mSystemDialog;
};

}  // namespace quorvel
