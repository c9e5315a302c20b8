/*
 * Implements the parts of ScriptValue that depend on which kind is held: text form, equality and
 * the kind mismatch error. The kind is the index of the active variant alternative, so the enum
 * and Storage must keep the same order.
 */
#include "platform/script/script_value.h"

#include <charconv>

namespace quorvel {
namespace {

template <class T>
std::string Shortest(T value) {
  // Without a precision, to_chars writes the shortest text that reads back as the same value, so
  // 0.1f gives 0.1 and not the digits of its double form. That always fits in 64 characters.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

ScriptValue::ScriptValue(ScriptObject object) {
  // A null object leaves the storage empty, so IsNull has a single meaning.
  if (!object.IsNull()) m_storage = std::move(object);
}

const char* ScriptValue::KindName(ScriptValueKind kind) {
  switch (kind) {
    case ScriptValueKind::Null: return "null";
    case ScriptValueKind::Bool: return "bool";
    case ScriptValueKind::Int32: return "int32";
    case ScriptValueKind::Int64: return "int64";
    case ScriptValueKind::Float: return "float";
    case ScriptValueKind::Double: return "double";
    case ScriptValueKind::String: return "string";
    case ScriptValueKind::Object: return "object";
    case ScriptValueKind::Bytes: return "byte array";
    case ScriptValueKind::Struct: return "struct";
  }
  return "?";
}

void ScriptValue::ThrowKindMismatch(ScriptValueKind wanted) const {
  throw ScriptError(std::string("Expected a script value of kind ") + KindName(wanted) + ", got " + KindName(Kind()));
}

std::string ScriptValue::ToText() const {
  switch (Kind()) {
    case ScriptValueKind::Null: return {};
    case ScriptValueKind::Bool: return Get<bool>() ? "True" : "False";
    case ScriptValueKind::Int32: return std::to_string(Get<std::int32_t>());
    case ScriptValueKind::Int64: return std::to_string(Get<std::int64_t>());
    case ScriptValueKind::Float: return Shortest(Get<float>());
    case ScriptValueKind::Double: return Shortest(Get<double>());
    case ScriptValueKind::String: return Get<std::string>();
    case ScriptValueKind::Object: return Get<ScriptObject>().ToString();
    case ScriptValueKind::Bytes: return "System.Byte[]";
    case ScriptValueKind::Struct: return Get<ScriptStruct>().typeName;
  }
  return {};
}

bool ScriptValue::operator==(const ScriptValue& other) const {
  // Kinds must match before values do: an Int32 2 differs from an Int64 2. This also guarantees
  // that the std::get below finds the same alternative.
  if (Kind() != other.Kind()) return false;
  if (Kind() == ScriptValueKind::Object) return Get<ScriptObject>().SameAs(other.Get<ScriptObject>());
  return std::visit(
      [&](const auto& mine) {
        using T = std::decay_t<decltype(mine)>;
        // Objects were compared above; this branch just lets the visitor compile for every
        // alternative.
        if constexpr (std::is_same_v<T, ScriptObject>) {
          return false;
        } else {
          return mine == std::get<T>(other.m_storage);
        }
      },
      m_storage);
}

}  // namespace quorvel
