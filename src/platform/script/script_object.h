// ScriptObject: a shared handle to one managed object that keeps it alive against the garbage
// collector until the last copy goes. A default-constructed handle is null. When the object's class
// derives from a base with a registered cross-binding adapter, the handle made by CreateInstance also
// carries the adapter's host-side object.
//
//   ScriptObject app = runtime.CreateInstance("SharedLibary.ClientApp");
//   std::shared_ptr<HotFixAbsClass> host = app.HostObject<HotFixAbsClass>();   // null when not adapted
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace quorvel {

class ScriptType;
class ScriptRuntime;

// A raw managed reference as internal calls receive and return it. Valid only during the call that
// handed it over; keep a ScriptObject to hold on to it.
struct ScriptRawObject;
using ScriptRef = ScriptRawObject*;

class ScriptObject {
 public:
  ScriptObject() = default;
  // Takes a GC handle to `object` (null stays null).
  explicit ScriptObject(ScriptRef object);

  // True when no object is held, or its application domain was unloaded.
  [[nodiscard]] bool IsNull() const { return Raw() == nullptr; }
  explicit operator bool() const { return !IsNull(); }
  // The object itself, for internal calls and the runtime; null when IsNull().
  [[nodiscard]] ScriptRef Raw() const;
  // The object's runtime class.
  [[nodiscard]] ScriptType Type() const;
  // The managed ToString() as UTF-8; empty for null. Throws ScriptError when ToString throws.
  [[nodiscard]] std::string ToString() const;
  // A handle that does not keep the object alive: it reads null once the collector has found the
  // object unreachable (before its finalizer runs).
  [[nodiscard]] ScriptObject Weak() const;
  // Same object (reference identity), or both null.
  [[nodiscard]] bool SameAs(const ScriptObject& other) const { return Raw() == other.Raw(); }

  // The cross-binding adapter's host-side object, when one was made for this object as `Host`.
  template <class Host>
  [[nodiscard]] std::shared_ptr<Host> HostObject() const {
    if (!m_host || *m_hostType != typeid(Host)) return nullptr;
    return std::static_pointer_cast<Host>(m_host);
  }
  [[nodiscard]] bool HasHostObject() const { return m_host != nullptr; }

 private:
  friend class ScriptRuntime;
  struct Handle;
  [[nodiscard]] void* ClassHandle() const;  // the MonoClass* read when the handle was made
  std::shared_ptr<Handle> m_handle{};
  std::shared_ptr<void> m_host{};
  const std::type_info* m_hostType{nullptr};
};

}  // namespace quorvel
