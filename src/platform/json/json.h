// JsonValue: a node of a JSON document. Objects keep their keys in insertion order, so records
// written field by field come out in field order; Dump() writes compact JSON.
//
//   auto doc = JsonValue::Parse(R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:8080"})");
//   if (doc && doc->isObject()) version = doc->GetString("version");   // optional<string>
//   JsonValue out = JsonValue::Object();
//   out.Set("name", "a.png"); out.Set("size", 12);
//   out.Dump();   // {"name":"a.png","size":12}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel {

class JsonValue {
 public:
  enum class Kind { Null, Bool, Int, UInt, Double, String, Array, Object };
  using Member = std::pair<std::string, JsonValue>;

  JsonValue() = default;  // null
  JsonValue(std::nullptr_t) {}
  JsonValue(bool b) : m_value(b) {}
  JsonValue(int i) : m_value(static_cast<std::int64_t>(i)) {}
  JsonValue(std::int64_t i) : m_value(i) {}
  JsonValue(std::uint64_t u) : m_value(u) {}
  JsonValue(double d) : m_value(d) {}
  JsonValue(const char* s) : m_value(std::string(s)) {}
  JsonValue(std::string s) : m_value(std::move(s)) {}
  JsonValue(std::string_view s) : m_value(std::string(s)) {}
  static JsonValue Array() { JsonValue v; v.m_value = std::vector<JsonValue>{}; return v; }
  static JsonValue Object() { JsonValue v; v.m_value = std::vector<Member>{}; return v; }

  // Parses a whole document (RFC 8259). Returns nullopt and, when `error` is given, a message on
  // malformed text (invalid UTF-8 included). Integers that fit become Int, larger ones UInt, others
  // Double; duplicate keys are all kept (Find gives the first).
  [[nodiscard]] static std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);
  // Compact JSON; non-ASCII text is written as UTF-8 (malformed UTF-8 as U+FFFD). Doubles take the
  // shortest form that reads back equal and always carry a fraction or exponent, so they read back
  // as doubles; NaN and infinities, which JSON cannot hold, become null.
  [[nodiscard]] std::string Dump() const;
  // Appends text as a JSON string literal exactly as Dump writes it, for writers that produce long
  // documents directly instead of building a tree first.
  static void AppendQuoted(std::string& out, std::string_view text);

  Kind kind() const { return static_cast<Kind>(m_value.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::UInt || kind() == Kind::Double; }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isObject() const { return kind() == Kind::Object; }

  // Typed reads; nullopt when the value has another kind. AsInt and AsUInt take integers only,
  // converting between the two widths when the value fits; AsDouble takes any number.
  std::optional<bool> AsBool() const;
  std::optional<std::int64_t> AsInt() const;
  std::optional<std::uint64_t> AsUInt() const;
  std::optional<double> AsDouble() const;
  const std::string* AsString() const;

  // Arrays.
  std::size_t size() const;  // elements of an array, members of an object, else 0
  const std::vector<JsonValue>& elements() const;  // empty for non-arrays
  void Append(JsonValue value);  // turns null into an array first; std::logic_error on other kinds

  // Objects.
  const std::vector<Member>& members() const;  // empty for non-objects
  const JsonValue* Find(std::string_view key) const;  // first member of that key, or null
  // Sets (replacing the first member of that key) a member; turns null into an object first;
  // std::logic_error on other kinds.
  void Set(std::string_view key, JsonValue value);
  // Convenience reads of a member: nullopt when missing or of another kind.
  std::optional<std::string> GetString(std::string_view key) const;
  std::optional<std::int64_t> GetInt(std::string_view key) const;
  std::optional<bool> GetBool(std::string_view key) const;

  bool operator==(const JsonValue& other) const = default;

 private:
  friend struct JsonBuilder;  // the parser appends members directly, keeping duplicate keys
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string,
               std::vector<JsonValue>, std::vector<Member>>
      m_value;
};

}  // namespace quorvel
