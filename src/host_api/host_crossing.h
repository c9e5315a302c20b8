// How host operations of the binding table take and give script values: the calling runtime, texts
// in and out, null checks that reach hot-fix code as its own NullReferenceException.
#pragma once

#include <string>
#include <string_view>

#include "hotfix/host_handles.h"
#include "engine/engine.h"
#include "platform/script/script_runtime.h"

namespace quorvel::host_crossing {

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
// A byte[] argument; empty for null.
inline Bytes InBytes(ScriptRef bytes) {
  if (bytes == nullptr) return {};
  ScriptValue value = Rt().ToValue(bytes);
  return value.Is<Bytes>() ? value.Get<Bytes>() : Bytes{};
}
// A delegate argument as a callable of its registered shape; empty for null.
inline ScriptDelegate InDelegate(ScriptRef callback) {
  if (callback == nullptr) return {};
  return Rt().ToDelegate(ScriptObject(callback));
}

// The wrapper of a node (one per node while it lives), and a node handle's live node.
inline ScriptRef NodeRef(SceneNode* node) {
  return HostHandles::WrapperRef(Rt(), HostHandles::ForNode(node), "Quorvel.SceneNode");
}
inline SceneNode& LiveNode(std::int64_t handle) {
  SceneNode* node = HostHandles::Node(handle);
  if (node == nullptr) NullReference("SceneNode");
  return *node;
}

}  // namespace quorvel::host_crossing
