// NativePlugins: the native-services component. It lives on the node "NativePlugins"
// (HostMessage::kNativePluginsNode), which the Android host addresses its answers to, and carries one
// facade per service, made on first use: the implementation registered for that facade's type, else
// the plain facade, which answers for a platform without the host.
//
//   NativePlugins::Register<Device, DeviceAndroid>();   // at start-up (RegisterAndroidPlugins)
//   Device* device = NativePlugins::device();            // null once the node is gone
//
// Main thread only.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <type_traits>
#include <typeindex>

#include "core/host_message.h"
#include "core/singleton_mono.h"

namespace quorvel {

class Device;
class MediaLibrary;
class SystemDialog;

class NativePlugins : public SingletonMono<NativePlugins> {
 public:
  static constexpr std::string_view kNodeName = HostMessage::kNativePluginsNode;

  // The facades, made on first use and kept while the node lives; null once the node is gone.
  static Device* device();
  static MediaLibrary* mediaLibrary();
  static SystemDialog* systemDialog();

  // Impl stands in for the facade T from now on; a later registration for T replaces it. Only an
  // Impl derived from T compiles.
  template <class T, class Impl>
    requires std::derived_from<T, Component> && std::derived_from<Impl, T> && (!std::is_abstract_v<Impl>)
  static void Register() {
    Implementations()[std::type_index(typeid(T))] = [](SceneNode& node) -> void* {
      return static_cast<T*>(&node.AddComponent<Impl>());
    };
  }
  static void ClearImplementations() { Implementations().clear(); }

  // The component of type T (or derived) on this node, making the registered implementation of T,
  // or a plain T, when there is none.
  template <class T>
  T& AddComponentBasedOnPlatformOnlyIfRequired() {
    if (T* existing = node().GetComponent<T>()) return *existing;
    auto it = Implementations().find(std::type_index(typeid(T)));
    // The registration made a T* of it, so the cast back is exact.
    if (it != Implementations().end()) return *static_cast<T*>(it->second(node()));
    return node().AddComponent<T>();
  }

 private:
  // Makes the implementation on the node and gives it as the facade's T*.
  using Make = std::function<void*(SceneNode&)>;
  static std::map<std::type_index, Make>& Implementations();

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
