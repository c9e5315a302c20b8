// ScriptValue: a host value that crosses into or out of the script runtime. Strings are UTF-8 on this
// side and UTF-16 in managed code; byte arrays are copied both ways; any other managed object stays a
// ScriptObject.
//
//   ScriptValue sum = runtime.Invoke(add, {}, {ScriptValue(2), ScriptValue(3)});
//   int value = sum.Get<std::int32_t>();                 // throws ScriptError on another kind
//   ScriptValue text("你好 🙂");                           // a managed System.String when passed
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/script_error.h"
#include "platform/script/script_object.h"

namespace quorvel {

// What a ScriptValue holds, in the order of ScriptValue::Storage.
enum class ScriptValueKind {
  Null,     // no value: null reference or void result
  Bool,     // System.Boolean
  Int32,    // System.Int32 and the narrower integers, enums of them
  Int64,    // System.Int64, System.UInt32, System.UInt64 (bits kept), enums of them
  Float,    // System.Single
  Double,   // System.Double
  String,   // System.String as UTF-8
  Object,   // any other managed object
  Bytes,    // System.Byte[] copied
  Struct,   // a blittable value type (Quorvel.Vector2...) as its bytes, passed by address
};

// A value of a managed struct without references, laid out as C# lays it out (sequential fields,
// natural alignment). It crosses into a parameter of exactly that type by address, unboxed.
//
//   struct V2 { float x, y; };
//   ScriptValue v = ScriptStruct::Of("Quorvel.Vector2", V2{3, 4});
struct ScriptStruct {
  std::string typeName;  // "Namespace.Name"
  std::vector<std::uint8_t> bytes;

  template <class T>
  static ScriptStruct Of(std::string typeName, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "a struct crosses as its bytes");
    const auto* data = reinterpret_cast<const std::uint8_t*>(&value);
    return {std::move(typeName), std::vector<std::uint8_t>(data, data + sizeof(T))};
  }
  bool operator==(const ScriptStruct&) const = default;
};

class ScriptValue {
 public:
  using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double,
                               std::string, ScriptObject, Bytes, ScriptStruct>;

  ScriptValue() = default;
  ScriptValue(std::nullptr_t) {}
  ScriptValue(bool value) : m_storage(value) {}
  ScriptValue(std::int32_t value) : m_storage(value) {}
  ScriptValue(std::int64_t value) : m_storage(value) {}
  ScriptValue(float value) : m_storage(value) {}
  ScriptValue(double value) : m_storage(value) {}
  ScriptValue(const char* text) : m_storage(std::string(text)) {}
  ScriptValue(std::string_view text) : m_storage(std::string(text)) {}
  ScriptValue(std::string text) : m_storage(std::move(text)) {}
  ScriptValue(ScriptObject object);  // a null handle becomes Null
  ScriptValue(Bytes bytes) : m_storage(std::move(bytes)) {}
  ScriptValue(ScriptStruct value) : m_storage(std::move(value)) {}

  [[nodiscard]] ScriptValueKind Kind() const { return static_cast<ScriptValueKind>(m_storage.index()); }
  [[nodiscard]] bool IsNull() const { return Kind() == ScriptValueKind::Null; }
  template <class T>
  [[nodiscard]] bool Is() const { return std::holds_alternative<T>(m_storage); }
  // The held value as T exactly; ScriptError naming both kinds otherwise.
  template <class T>
  [[nodiscard]] const T& Get() const {
    if (const T* value = std::get_if<T>(&m_storage)) return *value;
    ThrowKindMismatch(KindOf<T>());
  }
  [[nodiscard]] const Storage& Raw() const { return m_storage; }

  // A readable text form: strings as they are, numbers in decimal, objects through their managed
  // ToString(), the empty text for null, booleans as "True"/"False", byte arrays as "System.Byte[]".
  [[nodiscard]] std::string ToText() const;
  // Deep equality for the plain kinds; reference identity for objects.
  bool operator==(const ScriptValue& other) const;

  [[nodiscard]] static const char* KindName(ScriptValueKind kind);
  template <class T>
  static constexpr ScriptValueKind KindOf() {
    return static_cast<ScriptValueKind>(IndexOf<T>(static_cast<Storage*>(nullptr)));
  }

 private:
  template <class T, class... Ts>
  static constexpr std::size_t IndexOf(std::variant<Ts...>*) {
    std::size_t index = 0;
    ((std::is_same_v<T, Ts> ? false : (++index, true)) && ...);
    return index;
  }
  [[noreturn]] void ThrowKindMismatch(ScriptValueKind wanted) const;
  Storage m_storage{};
};

}  // namespace quorvel
