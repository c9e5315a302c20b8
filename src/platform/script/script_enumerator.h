// ScriptEnumerator: the host-side object of a managed System.Collections.IEnumerator (a hot-fix
// routine written with `yield return`): steps it and reads what it yielded, so that the host can
// drive it as a FrameTask.
//
//   ScriptEnumerator::RegisterAdapter(runtime);
//   auto routine = runtime.Adapt(enumeratorObject).HostObject<ScriptEnumerator>();
//   while (routine->MoveNext()) { ScriptValue yielded = routine->Current(); /* pick the wait */ }
#pragma once

#include <optional>

#include "platform/script/script_method.h"
#include "platform/script/script_object.h"
#include "platform/script/script_value.h"

namespace quorvel {

class ScriptRuntime;

class ScriptEnumerator {
 public:
  ScriptEnumerator(ScriptRuntime& runtime, ScriptObject instance);

  // Registers the cross-binding adapter that gives every managed enumerator a ScriptEnumerator.
  static void RegisterAdapter(ScriptRuntime& runtime);

  // Runs the routine to its next yield; false when it has finished. Its exceptions arrive as ScriptError.
  bool MoveNext();
  // What the last MoveNext yielded.
  [[nodiscard]] ScriptValue Current();
  [[nodiscard]] const ScriptObject& Instance() const { return m_instance; }

 private:
  ScriptRuntime& m_runtime;
  ScriptObject m_instance{};
  std::optional<ScriptMethod> m_moveNext{};
  std::optional<ScriptMethod> m_current{};
};

}  // namespace quorvel
