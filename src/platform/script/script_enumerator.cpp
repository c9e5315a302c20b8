#include "platform/script/script_enumerator.h"

#include "platform/script/script_runtime.h"

namespace quorvel {
namespace {
constexpr const char* kEnumerator = "System.Collections.IEnumerator";
}  // namespace

ScriptEnumerator::ScriptEnumerator(ScriptRuntime& runtime, ScriptObject instance)
    : m_runtime(runtime), m_instance(std::move(instance)) {
  // The interface's own methods: compiler-generated iterators implement them explicitly, and
  // Invoke resolves them on the object's class.
  std::optional<ScriptType> enumerator = runtime.FindType(kEnumerator);
  if (!enumerator) throw ScriptError("The script runtime has no System.Collections.IEnumerator");
  m_moveNext = enumerator->FindMethod("MoveNext", 0);
  m_current = enumerator->FindMethod("get_Current", 0);
}

void ScriptEnumerator::RegisterAdapter(ScriptRuntime& runtime) {
  // The lambda runs per adapted object; copying the ScriptObject into the enumerator shares its GC
  // handle, so that handle stays allocated while the host object exists.
  runtime.RegisterCrossBindingAdapter<ScriptEnumerator>(
      kEnumerator, [](ScriptRuntime& rt, const ScriptObject& object) { return std::make_shared<ScriptEnumerator>(rt, object); });
}

bool ScriptEnumerator::MoveNext() { return m_runtime.Invoke(*m_moveNext, m_instance, {}).Get<bool>(); }

ScriptValue ScriptEnumerator::Current() { return m_runtime.Invoke(*m_current, m_instance, {}); }

}  // namespace quorvel
