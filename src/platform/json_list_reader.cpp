#include "platform/json_list_reader.h"

#include <simdjson.h>

namespace quorvel {

namespace {

namespace od = simdjson::ondemand;

// As deep as JsonValue::Parse accepts.
constexpr int kMaxDepth = 512;

// Reads a value: scalars into `out`, containers walked through so malformed text inside them fails.
bool ReadValue(od::value value, JsonScalar& out, int depth) {
  od::json_type type{};
  if (value.type().get(type)) return false;
  switch (type) {
    case od::json_type::array: {
      out.kind = JsonValue::Kind::Array;
      if (depth >= kMaxDepth) return false;
      od::array array;
      if (value.get_array().get(array)) return false;
      for (auto element : array) {
        od::value inner;
        JsonScalar ignored;
        if (element.get(inner) || !ReadValue(inner, ignored, depth + 1)) return false;
      }
      return true;
    }
    case od::json_type::object: {
      out.kind = JsonValue::Kind::Object;
      if (depth >= kMaxDepth) return false;
      od::object object;
      if (value.get_object().get(object)) return false;
      for (auto field : object) {
        std::string_view key;
        od::value inner;
        JsonScalar ignored;
        if (field.unescaped_key().get(key) || field.value().get(inner) || !ReadValue(inner, ignored, depth + 1))
          return false;
      }
      return true;
    }
    case od::json_type::number: {
      od::number number;
      if (value.get_number().get(number)) {
        // Integers beyond 64 bits read as doubles, as JsonValue does.
        double d = 0;
        if (value.get_double().get(d)) return false;
        out.kind = JsonValue::Kind::Double;
        out.doubleValue = d;
        return true;
      }
      switch (number.get_number_type()) {
        case od::number_type::signed_integer:
          out.kind = JsonValue::Kind::Int;
          out.intValue = number.get_int64();
          break;
        case od::number_type::unsigned_integer:
          out.kind = JsonValue::Kind::UInt;
          out.uintValue = number.get_uint64();
          break;
        default:
          out.kind = JsonValue::Kind::Double;
          out.doubleValue = number.get_double();
          break;
      }
      return true;
    }
    case od::json_type::string:
      out.kind = JsonValue::Kind::String;
      return !value.get_string().get(out.string);
    case od::json_type::boolean:
      out.kind = JsonValue::Kind::Bool;
      return !value.get_bool().get(out.boolValue);
    case od::json_type::null: {
      out.kind = JsonValue::Kind::Null;
      bool isNull = false;
      return !value.is_null().get(isNull) && isNull;
    }
  }
  return false;
}

// A key without escapes as it stands in the text (no copy); null when it needs unescaping.
std::string_view RawKey(const od::field& field) {
  const char* raw = field.key().raw();
  std::size_t n = 0;
  while (raw[n] != '"') {
    if (raw[n] == '\\') return {};
    ++n;
  }
  return {raw, n};
}

}  // namespace

bool JsonListReader::ReadObjects(std::string_view text, const ObjectHandler& onObject, const MemberHandler& onMember) {
  // The padded copy and the parser's buffers stay with the thread for the next list: fresh buffers
  // of a few times the text's size cost more in page faults than the whole parse.
  thread_local std::string padded;
  thread_local od::parser parser;
  padded.assign(text);
  padded.append(simdjson::SIMDJSON_PADDING, ' ');
  od::document doc;
  od::array list;
  if (parser.iterate(padded.data(), text.size(), padded.size()).get(doc) || doc.get_array().get(list)) return false;
  for (auto element : list) {
    od::object object;
    if (element.get_object().get(object)) return false;
    if (onObject) onObject();
    for (auto member : object) {
      od::field field;
      if (std::move(member).get(field)) return false;
      std::string_view key = RawKey(field);
      if (key.data() == nullptr && field.unescaped_key().get(key)) return false;
      JsonScalar scalar;
      if (!ReadValue(field.value(), scalar, 2)) return false;
      if (onMember && !onMember(key, scalar)) return false;
    }
  }
  // Anything after the closing bracket makes the text something other than one array.
  const char* rest = nullptr;
  return doc.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
}

}  // namespace quorvel
