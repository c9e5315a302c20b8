/*
 * Answers questions about a managed class by handing its stored MonoClass pointer to Mono. The
 * queries that may make Mono set up a class first enter the stored domain, and that domain is
 * passed on to each ScriptType or ScriptMethod returned.
 */
#include "platform/script/script_type.h"

#include "platform/script/mono_embedding.h"
#include "platform/script/script_method.h"

namespace quorvel {
namespace {
MonoClass* AsClass(void* handle) { return static_cast<MonoClass*>(handle); }
MonoDomain* AsDomain(void* handle) { return static_cast<MonoDomain*>(handle); }
}  // namespace

std::string ScriptType::FullName() const { return script_detail::ClassFullName(AsClass(m_class)); }
std::string ScriptType::Name() const { return mono_class_get_name(AsClass(m_class)); }
std::string ScriptType::Namespace() const { return mono_class_get_namespace(AsClass(m_class)); }

std::optional<ScriptType> ScriptType::BaseType() const {
  MonoClass* parent = mono_class_get_parent(AsClass(m_class));
  if (parent == nullptr) return std::nullopt;
  return ScriptType(parent, m_domain);
}

bool ScriptType::IsSubclassOf(const ScriptType& base) const {
  script_detail::DomainScope scope(AsDomain(m_domain));
  // Mono counts a class as a subclass of itself, so equal handles are ruled out first. The last
  // argument makes implemented interfaces count as bases.
  return m_class != base.m_class && mono_class_is_subclass_of(AsClass(m_class), AsClass(base.m_class), 1);
}

bool ScriptType::IsAbstract() const {
  return (mono_class_get_flags(AsClass(m_class)) & (MONO_TYPE_ATTR_ABSTRACT | MONO_TYPE_ATTR_INTERFACE)) != 0;
}

std::optional<ScriptMethod> ScriptType::FindMethod(std::string_view name, int paramCount) const {
  // Mono needs a terminated C string, which a string_view does not promise.
  std::string wanted(name);
  // Setting a class up may load the assemblies it references: in the runtime's own domain.
  script_detail::DomainScope scope(AsDomain(m_domain));
  // Starting at the class itself makes an override win over the base method it replaces.
  for (MonoClass* klass = AsClass(m_class); klass != nullptr; klass = mono_class_get_parent(klass)) {
    if (MonoMethod* method = mono_class_get_method_from_name(klass, wanted.c_str(), paramCount)) {
      return ScriptMethod(method, m_domain);
    }
  }
  return std::nullopt;
}

}  // namespace quorvel
