// Shared steps of the comparer adaptors: a method looked up once per adaptor (a missing one too),
// and a result that must be of one kind.
#pragma once

#include <optional>
#include <string>

#include "platform/script_runtime.h"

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

}  // namespace quorvel::comparer_support
