// ScriptMethod: a managed method resolved in the runtime, cheap to copy and meant to be cached by the
// caller. Invoking a virtual method on an object runs the override of the object's own class.
//
//   ScriptMethod update = *type.FindMethod("Update", 0);
//   if (update.IsDeclaredBy(hostBase)) { /* not overridden by the script class */ }
//   runtime.Invoke(update, object, {});
#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

class ScriptType;

class ScriptMethod {
 public:
  // Wraps a runtime method handle (a MonoMethod*) of an application domain; ScriptType::FindMethod
  // makes these.
  ScriptMethod(void* method, void* domain) : m_method(method), m_domain(domain) {}

  [[nodiscard]] std::string Name() const;
  // "Namespace.Class:Name (int,string)".
  [[nodiscard]] std::string FullName() const;
  [[nodiscard]] int ParamCount() const;
  [[nodiscard]] bool IsStatic() const;
  [[nodiscard]] bool IsVirtual() const;
  // The class that declares this method (for an inherited method: the base class).
  [[nodiscard]] ScriptType DeclaringType() const;
  [[nodiscard]] bool IsDeclaredBy(const ScriptType& type) const;

  [[nodiscard]] void* Handle() const { return m_method; }
  bool operator==(const ScriptMethod& other) const { return m_method == other.m_method; }

 private:
  friend class ScriptRuntime;
  void* m_method{nullptr};
  void* m_domain{nullptr};
  // Invoke's description of the method, valid for the runtime of serial m_cacheOwner.
  mutable std::uint64_t m_cacheOwner{0};
  mutable void* m_cache{nullptr};
};

}  // namespace quorvel
