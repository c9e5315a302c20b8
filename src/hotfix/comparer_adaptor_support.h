// Shared steps of the comparer adaptors: a method looked up once per adaptor (a missing one too),
// and a result that must be of one kind.
#pragma once

#include <optional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/script/script_runtime.h"

namespace quorvel::comparer_support {

inline const std::optional<ScriptMethod>& Lookup(const ScriptObject& instance, const char* name, int paramCount,
                                                 std::optional<ScriptMethod>& cached, bool& got) {
  if (!got) {
    cached = instance.Type().FindMethod(name, paramCount);
    // System.Object's static Equals(a, b) is not the hot-fix class's own.
    if (cached && cached->IsStatic()) cached.reset();
    got = true;
  }
  return cached;
}

template <class T>
T Expect(const ScriptValue& value, const char* operation) {
  if (!value.Is<T>()) {
    throw ScriptError("System.InvalidCastException",
                      std::string(operation) + " returned " + ScriptValue::KindName(value.Kind()) + ", not " +
                          ScriptValue::KindName(ScriptValue::KindOf<T>()),
                      "");
  }
  return value.Get<T>();
}

// One adaptor operation: the looked-up method (or `fallback` without one) invoked with `args`
// through the scratch list, its result of kind T.
template <class T>
T Call(ScriptRuntime& runtime, const ScriptObject& instance, const char* name, std::optional<ScriptMethod>& cached,
       bool& got, std::vector<ScriptValue>& param0, std::initializer_list<ScriptValue> args, T fallback) {
  const auto& method = Lookup(instance, name, static_cast<int>(args.size()), cached, got);
  if (!method) return fallback;
  param0.assign(args);
  // Moved out: kept, an argument that is this adaptor's own object would keep it alive forever.
  std::vector<ScriptValue> copy = std::move(param0);
  param0.clear();
  return Expect<T>(runtime.Invoke(*method, instance, copy), name);
}

}  // namespace quorvel::comparer_support
