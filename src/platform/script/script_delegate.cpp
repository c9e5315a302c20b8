/*
 * Calls a managed delegate from the host and builds the shape strings that describe delegate
 * signatures. A call first compares shapes, then reads the live object from its handle, enters
 * that object's domain and tries the thunk before the general invoke. Shapes are compared as plain
 * text, so spelling and spacing must match exactly.
 */
#include "platform/script/script_delegate.h"

#include "platform/script/mono_embedding.h"

namespace quorvel {
namespace {
// The separator goes in only once text exists, so {"System.Int32", "System.String"} gives
// "System.Int32, System.String" and an empty list gives "".
std::string Join(std::initializer_list<std::string_view> params) {
  std::string text;
  for (std::string_view param : params) {
    if (!text.empty()) text += ", ";
    text += param;
  }
  return text;
}
}  // namespace

ScriptValue ScriptDelegate::Invoke(std::span<const ScriptValue> args) const {
  // An empty expected shape means no converter set one, so the check is skipped.
  if (!m_expectedShape.empty() && m_expectedShape != m_shape) {
    throw ScriptError("System.InvalidCastException",
                      "A delegate of shape " + m_shape + " cannot be called as " + m_expectedShape, "");
  }
  MonoObject* target = script_detail::ToMono(m_delegate.Raw());
  if (target == nullptr) throw ScriptError("The delegate is null or its runtime is gone");
  MonoDomain* domain = mono_object_get_domain(target);
  script_detail::DomainScope scope(domain);
  auto* invoke = static_cast<MonoMethod*>(m_invoke);
  // Timers and listeners call these often: through the Invoke method's thunk when the arguments
  // fit, several times cheaper than the runtime's invoke.
  if (m_fast)
    if (std::optional<ScriptValue> result =
            script_detail::InvokeThroughThunk(domain, *m_fast, invoke, target, mono_object_get_class(target), args))
      return std::move(*result);
  return script_detail::InvokeManaged(domain, invoke, target, args);
}

std::string ScriptDelegate::ActionShape(std::initializer_list<std::string_view> params) {
  return "System.Void(" + Join(params) + ")";
}

std::string ScriptDelegate::FunctionShape(std::string_view result, std::initializer_list<std::string_view> params) {
  return std::string(result) + "(" + Join(params) + ")";
}

}  // namespace quorvel
