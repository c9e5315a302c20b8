// EngineObject: base of scene nodes and components. Destroying one makes every WeakRef to it read null
// at once, as engines do with destroyed objects, while the memory is released at the end of the frame.
//
//   WeakRef<ClientApp> app(component);
//   engine.Destroy(component.node());
//   assert(app.get() == nullptr);
#pragma once

#include <memory>

namespace quorvel {

class EngineObject {
 public:
  EngineObject() : m_alive(std::make_shared<EngineObject*>(this)) {}
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;
  virtual ~EngineObject() { *m_alive = nullptr; }

  // True once Destroy was requested for this object (or for a node above it).
  bool destroyed() const { return m_destroyed; }

 protected:
  void MarkDestroyed() {
    m_destroyed = true;
    *m_alive = nullptr;
  }

 private:
  template <class T>
  friend class WeakRef;
  std::shared_ptr<EngineObject*> m_alive;
  bool m_destroyed{false};  // mirrors *m_alive == nullptr without the extra indirection per frame check
};

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object) : m_alive(object ? object->m_alive : nullptr) {}  // NOLINT: implicit by design
  T* get() const { return m_alive && *m_alive ? static_cast<T*>(*m_alive) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { m_alive.reset(); }

 private:
  std::shared_ptr<EngineObject*> m_alive;
};

}  // namespace quorvel
