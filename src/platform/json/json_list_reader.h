// JsonListReader: reads a JSON array of objects member by member without building a document, for
// long lists such as resource version lists of 100,000 entries (JsonValue builds a tree first and
// is several times slower there). Member values that are arrays or objects are checked for well-
// formedness and handed over by kind and text; scalars come with their content.
//
//   bool ok = JsonListReader::ReadObjects(text, [&] { list.emplace_back(); },
//       [&](std::string_view key, const JsonScalar& v) {
//         if (key == "name" && v.kind == JsonValue::Kind::String) list.back().name = v.string;
//         return true; });                                  // false stops and fails the read
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/json/json.h"

namespace quorvel {

// A member's value as JsonListReader hands it over. Only the field of its kind is set.
struct JsonScalar {
  JsonValue::Kind kind{JsonValue::Kind::Null};
  std::string_view string{};  // String: the unescaped text, valid during the call
  std::int64_t intValue{0};
  std::uint64_t uintValue{0};  // UInt: integers above INT64_MAX
  double doubleValue{0};
  bool boolValue{false};
  std::string_view raw{};  // Array, Object: the value's JSON text as it stands, valid during the call
};

// What ReadObjects hands each element to, for lists long enough that a type-erased call per member
// shows: one virtual call per member, no closure.
class JsonObjectSink {
 public:
  virtual void OnObject() = 0;
  // False stops the read and fails it.
  virtual bool OnMember(std::string_view key, const JsonScalar& value) = 0;

 protected:
  ~JsonObjectSink() = default;
};

class JsonListReader {
 public:
  using ObjectHandler = std::function<void()>;
  using MemberHandler = std::function<bool(std::string_view key, const JsonScalar& value)>;

  // Calls onObject at the start of each element and onMember for each of its members, in text
  // order (duplicate keys included). False when the text is not one well-formed JSON array whose
  // elements are all objects (RFC 8259, UTF-8), or when onMember returned false; the handlers may
  // have been called for a prefix of the list then. Each thread keeps its parse buffers (a few
  // times the largest text read) for the next call; handlers must not call ReadObjects again.
  [[nodiscard]] static bool ReadObjects(std::string_view text, const ObjectHandler& onObject,
                                        const MemberHandler& onMember);
  // The same, into a sink.
  [[nodiscard]] static bool ReadObjects(std::string_view text, JsonObjectSink& sink);
};

}  // namespace quorvel
