// SingletonMono<T>: base of components that exist once per process (ClientApp, ShowLog,
// NativePlugins). The instance is found in the scene or created on first access (on a node named
// after the type, or T::kNodeName), kept across scene loads, and not brought back once it was
// destroyed normally (shutdown). Singleton kind: find or create a scene component. Main thread
// only: the per-type lock guards creation, not use.
//
//   class ClientApp : public SingletonMono<ClientApp> { ... };
//   ClientApp* app = ClientApp::Singleton();   // null after the app's instance was destroyed
#pragma once

#include <mutex>
#include <string>

#include "engine/engine.h"
#include "engine/type_name.h"

namespace quorvel {

template <class T>
class SingletonMono : public Component {
 public:
  static T* Singleton() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    if (mDestroyedOnApplicationQuit == engine->serial()) {
      // Straight to the engine's logger: this must be seen whatever the log switch says.
      engine->log().Write(LogType::Warning,
                  "[SingletonPattern] " + TypeName::Full(typeid(T)) + " instance is already destroyed.");
      return nullptr;
    }
    T* current = nullptr;
    {
      std::lock_guard lock(mInstanceLock);
      current = instance.get();
      if (!current) {
        auto found = engine->FindComponents<T>();
        if (!found.empty()) {
          current = found.front();
          for (std::size_t i = 1; i < found.size(); ++i) engine->Destroy(found[i]->node());
        } else {
          SceneNode& node = engine->CreateNode(NodeName());
          current = &node.AddComponent<T>();
        }
        SetSingleton(current);
      }
    }
    if (!current->mIsInitialized) current->Init();
    return current;
  }

  // Replaces the stored instance without any check.
  static void SetSingleton(T* value) {
    instance = WeakRef<T>(value);
    instanceRaw = value;
  }

  Transform& cachedTransform() { return cachedNode().transform(); }
  SceneNode& cachedNode() {
    if (!mNode) mNode = WeakRef<SceneNode>(&node());
    return *mNode.get();
  }

  // Registers this component as the instance, or destroys its node when another one is.
  virtual void Init() {
    mIsInitialized = true;
    if (!instance.get()) {
      SetSingleton(static_cast<T*>(this));
    } else if (instance.get() != this) {
      engine().Destroy(node());
      return;
    }
    engine().KeepAcrossLoads(node());
  }

  // Destroys the instance's node without marking the type as destroyed.
  void ForceDestroy() {
    mIsForcefullyDestroyed = true;
    engine().Destroy(node());
  }

  void onDestroy() override {
    if (instanceRaw == this && !mIsForcefullyDestroyed) mDestroyedOnApplicationQuit = engine().serial();
  }

  virtual void onEditorReset() {
    mNode.reset();
    mIsInitialized = false;
    mIsForcefullyDestroyed = false;
  }

 protected:
  bool mIsInitialized{false};
  bool mIsForcefullyDestroyed{false};

 private:
  // A type whose node others address by name (the host) names it with kNodeName.
  static std::string NodeName() {
    if constexpr (requires { T::kNodeName; }) {
      return std::string(T::kNodeName);
    } else {
      return TypeName::Short(typeid(T));
    }
  }

  static inline WeakRef<T> instance;
  static inline T* instanceRaw{nullptr};  // identity only; never dereferenced
  static inline std::mutex mInstanceLock;
  // The serial of the engine in whose life the instance was destroyed normally; 0 for none. The
  // mark lasts as long as that engine, which in the app is the whole process.
  static inline std::uint64_t mDestroyedOnApplicationQuit{0};
  WeakRef<SceneNode> mNode;
};

}  // namespace quorvel
