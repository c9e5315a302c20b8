// The small helpers every host API row uses to cross between script values and host values.
//
//   ScriptRef Name(ScriptRef key) { return Out(Lookup(Text(key))); }
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/script_runtime.h"

namespace quorvel::ScriptCrossing {

inline ScriptRuntime& Rt() {
  ScriptRuntime* runtime = ScriptRuntime::Current();
  if (runtime == nullptr) throw ScriptError("A host operation ran outside the script runtime");
  return *runtime;
}
[[noreturn]] inline void NullReference(std::string_view what) {
  throw ScriptError("System.NullReferenceException", std::string(what) + " is null", "");
}
inline std::string Text(ScriptRef text) { return ScriptRuntime::StringOf(text); }
inline ScriptRef Out(std::string text) { return Rt().ToRef(ScriptValue(std::move(text))); }
// A delegate argument as a callable of its registered shape; empty for null.
inline ScriptDelegate InDelegate(ScriptRef callback) {
  if (callback == nullptr) return {};
  return Rt().ToDelegate(ScriptObject(callback));
}

}  // namespace quorvel::ScriptCrossing
