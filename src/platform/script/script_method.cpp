/*
 * Answers questions about a managed method by asking Mono each time through the stored handle.
 * Names, flags and declaring class are read directly; the parameter count is read from the
 * signature with the method's domain made current.
 */
#include "platform/script/script_method.h"

#include "platform/script/mono_embedding.h"
#include "platform/script/script_type.h"

namespace quorvel {
namespace {
MonoMethod* AsMethod(void* handle) { return static_cast<MonoMethod*>(handle); }

// Mono returns the metadata flags and writes the implementation flags through the pointer; only
// the former are used here.
std::uint32_t Flags(void* handle) {
  std::uint32_t implFlags = 0;
  return mono_method_get_flags(AsMethod(handle), &implFlags);
}
}  // namespace

std::string ScriptMethod::Name() const { return mono_method_get_name(AsMethod(m_method)); }

std::string ScriptMethod::FullName() const {
  // Mono allocates this buffer for the caller, so the text is copied before mono_free releases it.
  char* name = mono_method_full_name(AsMethod(m_method), 1);
  std::string result = name;
  mono_free(name);
  return result;
}

int ScriptMethod::ParamCount() const {
  script_detail::DomainScope scope(static_cast<MonoDomain*>(m_domain));
  return static_cast<int>(mono_signature_get_param_count(mono_method_signature(AsMethod(m_method))));
}

bool ScriptMethod::IsStatic() const { return (Flags(m_method) & MONO_METHOD_ATTR_STATIC) != 0; }
bool ScriptMethod::IsVirtual() const { return (Flags(m_method) & MONO_METHOD_ATTR_VIRTUAL) != 0; }
ScriptType ScriptMethod::DeclaringType() const { return ScriptType(mono_method_get_class(AsMethod(m_method)), m_domain); }
bool ScriptMethod::IsDeclaredBy(const ScriptType& type) const { return DeclaringType() == type; }

}  // namespace quorvel
