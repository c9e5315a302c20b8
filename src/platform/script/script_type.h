// ScriptType: a managed class known to the runtime. Valid while the ScriptRuntime that loaded it
// lives; copy it freely (it is a pointer).
//
//   std::optional<ScriptType> type = runtime.FindType("SharedLibary.ClientApp");
//   std::optional<ScriptMethod> update = type->FindMethod("Update", 0);   // own class, then bases
//   bool overridden = update && update->IsDeclaredBy(*type);
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class ScriptMethod;

class ScriptType {
 public:
  // Wraps a runtime class handle (a MonoClass*) of an application domain; the runtime makes these.
  ScriptType(void* klass, void* domain) : m_class(klass), m_domain(domain) {}

  // "Namespace.Name", nested classes as "Namespace.Outer/Inner".
  [[nodiscard]] std::string FullName() const;
  [[nodiscard]] std::string Name() const;
  [[nodiscard]] std::string Namespace() const;
  [[nodiscard]] std::optional<ScriptType> BaseType() const;
  // Strictly derived from `base`, or implementing it when `base` is an interface.
  [[nodiscard]] bool IsSubclassOf(const ScriptType& base) const;
  [[nodiscard]] bool IsAbstract() const;
  // The first method named `name` taking `paramCount` parameters (any count when negative) on this
  // class, else on its base classes, nearest first.
  [[nodiscard]] std::optional<ScriptMethod> FindMethod(std::string_view name, int paramCount = -1) const;

  [[nodiscard]] void* Handle() const { return m_class; }
  [[nodiscard]] void* Domain() const { return m_domain; }
  bool operator==(const ScriptType& other) const { return m_class == other.m_class; }

 private:
  void* m_class{nullptr};
  void* m_domain{nullptr};  // lookups resolve references in it
};

}  // namespace quorvel
