#include "platform/json/json_list_reader.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quorvel {

namespace {

namespace od = simdjson::ondemand;

// As deep as JsonValue::Parse accepts.
constexpr int kMaxDepth = 512;

// The JSON number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view t) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > from;
  };
  if (i < t.size() && t[i] == '-') ++i;
  if (i < t.size() && t[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < t.size() && t[i] == '.' && (++i, !digits())) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == t.size();
}

// Reads a value: scalars into `out`, containers walked through so malformed text inside them fails.
bool ReadValue(od::value value, JsonScalar& out, int depth) {
  od::json_type type{};
  if (value.type().get(type)) return false;
  switch (type) {
    case od::json_type::array: {
      out.kind = JsonValue::Kind::Array;
      out.raw = {value.raw_json_token().data(), 0};  // where it starts; the caller finds its end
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
      out.raw = {value.raw_json_token().data(), 0};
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
      // The token is kept first: once get_number has failed, the value reads as 0 here (more than
      // 19 significant digits), while JsonValue reads it correctly rounded. Doubles are read from
      // the token the same way.
      std::string_view token = value.raw_json_token();
      while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
      od::number number;
      const simdjson::error_code error = value.get_number().get(number);
      if (!error && number.get_number_type() == od::number_type::signed_integer) {
        out.kind = JsonValue::Kind::Int;
        out.intValue = number.get_int64();
        return true;
      }
      if (!error && number.get_number_type() == od::number_type::unsigned_integer) {
        out.kind = JsonValue::Kind::UInt;
        out.uintValue = number.get_uint64();
        return true;
      }
      // A fraction, or an integer beyond 64 bits (read as a double, as JsonValue does).
      if (error && !IsJsonNumber(token)) return false;
      double d = 0;
      const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
      if (end != token.data() + token.size()) return false;
      if (ec == std::errc::result_out_of_range) {
        // As JsonValue reads it: too small is 0, too large is refused.
        d = std::strtod(std::string(token).c_str(), nullptr);
        if (std::isinf(d)) return false;
      } else if (ec != std::errc()) {
        return false;
      }
      out.kind = JsonValue::Kind::Double;
      out.doubleValue = d;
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
  struct Handlers final : JsonObjectSink {
    const ObjectHandler& object;
    const MemberHandler& member;
    Handlers(const ObjectHandler& o, const MemberHandler& m) : object(o), member(m) {}
    void OnObject() override {
      if (object) object();
    }
    bool OnMember(std::string_view key, const JsonScalar& value) override { return !member || member(key, value); }
  } handlers(onObject, onMember);
  return ReadObjects(text, handlers);
}

bool JsonListReader::ReadObjects(std::string_view text, JsonObjectSink& sink) {
  // The padded copy and the parser's buffers stay with the thread for the next list: fresh buffers
  // of a few times the text's size cost more in page faults than the whole parse.
  // A byte-order mark is skipped, as JsonValue and the local file reader skip it.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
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
    sink.OnObject();
    for (auto member : object) {
      od::field field;
      if (std::move(member).get(field)) return false;
      std::string_view key = RawKey(field);
      if (key.data() == nullptr && field.unescaped_key().get(key)) return false;
      JsonScalar scalar;
      if (!ReadValue(field.value(), scalar, 2)) return false;
      if (scalar.kind == JsonValue::Kind::Array || scalar.kind == JsonValue::Kind::Object) {
        // The container was walked to its end: the next token (the member's comma or the object's
        // brace) closes its text.
        const char* start = scalar.raw.data();
        const char* end = nullptr;
        if (doc.current_location().get(end) || end < start) return false;
        std::string_view raw(start, static_cast<std::size_t>(end - start));
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\n' || raw.back() == '\r'))
          raw.remove_suffix(1);
        scalar.raw = raw;
      }
      if (!sink.OnMember(key, scalar)) return false;
    }
  }
  // Anything after the closing bracket makes the text something other than one array.
  const char* rest = nullptr;
  return doc.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
}

}  // namespace quorvel
