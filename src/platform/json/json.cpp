/*
 * Turns JSON text into a tree of JsonValue nodes and writes such trees back as compact text. Parse
 * feeds nlohmann's SAX events to a JsonBuilder, which fills containers on a stack and hands over
 * the finished root. Dump walks the tree recursively and appends to one output string, with
 * strings going through the same escaping as AppendQuoted. The remaining methods read or change a
 * single node through its variant, where the alternative held decides which reads succeed and
 * which edits throw.
 */
#include "platform/json/json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

// Deeper documents are refused: building, comparing and destroying them recurse.
constexpr std::size_t kMaxDepth = 512;

// elements() and members() return references, so a value of another kind needs an empty vector
// that outlives the call. These two are shared by all such values.
const std::vector<JsonValue> kNoElements;
const std::vector<JsonValue::Member> kNoMembers;

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is malformed (overlong forms,
// surrogates and code points above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  // Reads bytes as unsigned, because plain char may be signed and 0xC3 would then compare as
  // negative.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 9F BF would spell U+07FF, which fits in two bytes, so the second byte must start at A0
    // here.
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be U+D800, the first surrogate, so the second byte stops at 9F.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    // F4 90 80 80 would be U+110000, one past the last code point.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the continuation bytes are read: a sequence cut off by the end of the text
  // counts as malformed.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// Whether any of the 8 bytes at p is a control character, non-ASCII, '"' or '\\' (bit tricks on
// one 64-bit word: a byte below n shows as a set high bit in (x - n) & ~x).
bool NeedsCare8(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  std::uint64_t x;
  // memcpy allows p to be unaligned. Byte order does not matter, since the result only tells
  // whether some byte matched, not which.
  std::memcpy(&x, p, 8);
  // For n = 0x20, byte 0x1F gives 0xFF with the high bit set, while 0x20 gives 0x00. A borrow can
  // only mark a byte above a real match, so the yes-or-no answer stays exact. The XORs below turn
  // the sought character into 0, the only value below 1.
  const auto below = [&](std::uint64_t v, std::uint64_t n) { return (v - kOnes * n) & ~v & kHigh; };
  return ((x & kHigh) | below(x, 0x20) | below(x ^ (kOnes * '"'), 1) | below(x ^ (kOnes * '\\'), 1)) != 0;
}

void DumpString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    // Runs of plain ASCII go over in one append; eight bytes are checked at a time.
    std::size_t plain = i;
    while (plain + 8 <= text.size() && !NeedsCare8(text.data() + plain)) plain += 8;
    // Finishes byte by byte: either fewer than eight bytes are left, or the block just refused
    // holds the byte where the run ends.
    while (plain < text.size()) {
      const unsigned char p = static_cast<unsigned char>(text[plain]);
      if (p < 0x20 || p >= 0x80 || p == '"' || p == '\\') break;
      ++plain;
    }
    if (plain > i) {
      out.append(text.data() + i, plain - i);
      i = plain;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        // One U+FFFD is written per bad byte and only that byte is skipped, so a valid character
        // after it survives: C3 followed by 'A' gives U+FFFD and then 'A'.
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

// std::to_chars ignores the locale, so the decimal separator is always a point, and gives doubles
// their shortest round-trip form. 32 bytes are enough: a 64-bit integer takes at most 20
// characters and a double 24.
template <class Number>
void DumpNumber(Number value, std::string& out) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void DumpDouble(double value, std::string& out) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The search below starts here because out may already hold text with a '.' or an 'e' in it.
  const std::size_t start = out.size();
  DumpNumber(value, out);
  // 3.0 comes out of to_chars as "3" and would be parsed back as Int, so it becomes "3.0"; "1e+22"
  // already shows it is a double.
  if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

}  // namespace

// Builds JsonValues from nlohmann's SAX events. Open containers sit on a stack and are moved into
// their parent when they close, so no pointer into a growing vector is ever kept.
struct JsonBuilder final : nlohmann::json_sax<nlohmann::json> {
  // Innermost container last. A container's finished children live inside it, and it joins its own
  // parent only in Close.
  std::vector<JsonValue> open;
  std::vector<std::string> keys;  // the pending key of each open object
  std::optional<JsonValue> root;
  std::string error;

  // Places a finished value: as the root when nothing is open, otherwise at the end of the
  // innermost container. For an object, the pending key is moved out, and its slot stays for the
  // next key event to fill.
  bool Add(JsonValue value) {
    if (open.empty()) {
      root = std::move(value);
      return true;
    }
    auto& parent = open.back().m_value;
    if (auto* elements = std::get_if<std::vector<JsonValue>>(&parent)) {
      elements->push_back(std::move(value));
    } else {
      std::get<std::vector<JsonValue::Member>>(parent).emplace_back(std::move(keys.back()), std::move(value));
    }
    return true;
  }
  bool Open(JsonValue container) {
    // The 512th nested container is accepted and the 513th refused; returning false makes the
    // parser stop.
    if (open.size() >= kMaxDepth) {
      error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    open.push_back(std::move(container));
    return true;
  }
  bool Close() {
    // The container has to leave the stack before Add runs, or it would be taken for its own
    // parent.
    JsonValue done = std::move(open.back());
    open.pop_back();
    return Add(std::move(done));
  }

  bool null() override { return Add(JsonValue()); }
  bool boolean(bool value) override { return Add(JsonValue(value)); }
  bool number_integer(std::int64_t value) override { return Add(JsonValue(value)); }
  bool number_unsigned(std::uint64_t value) override {
    // Non-negative integers arrive here, and those that fit are stored as Int, so a parsed 12
    // equals JsonValue(12); equality compares the stored alternative as well as the number.
    // 9223372036854775808 is the first to stay UInt.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return Add(JsonValue(static_cast<std::int64_t>(value)));
    }
    return Add(JsonValue(value));
  }
  bool number_float(double value, const std::string&) override { return Add(JsonValue(value)); }
  bool string(std::string& value) override { return Add(JsonValue(std::move(value))); }
  bool binary(nlohmann::json::binary_t&) override { return false; }  // not produced by JSON text
  bool start_object(std::size_t) override {
    // Only objects push a key slot, so keys may be shorter than open when arrays are nested.
    keys.emplace_back();
    return Open(JsonValue::Object());
  }
  bool key(std::string& value) override {
    keys.back() = std::move(value);
    return true;
  }
  bool end_object() override {
    // This object's slot must go before Close, because Add then takes keys.back() as the name
    // under which the enclosing object stores it.
    keys.pop_back();
    return Close();
  }
  bool start_array(std::size_t) override { return Open(JsonValue::Array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }
};

std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string* error) {
  JsonBuilder builder;
  bool ok = false;
  // The parser takes a NUL byte for the end of the text, which would accept "{}\0garbage"; no
  // JSON text holds a raw NUL, inside a string or out.
  if (text.find('\0') != std::string_view::npos) {
    if (error) *error = "NUL byte in JSON text";
    return std::nullopt;
  }
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& ex) {
    // Covers everything derived from std::exception, std::bad_alloc included, so such failures
    // also end as nullopt with a message.
    builder.error = ex.what();
  }
  // Both are needed: in "1 x" the root is already set when the trailing text makes the parse fail.
  if (ok && builder.root) return std::move(builder.root);
  if (error) *error = builder.error.empty() ? "malformed JSON" : builder.error;
  return std::nullopt;
}

namespace {

// Appends one value and recurses into its children. Each dereference relies on the case label,
// since the matching accessor cannot come back empty for that kind.
void DumpValue(const JsonValue& value, std::string& out) {
  switch (value.kind()) {
    case JsonValue::Kind::Null: out += "null"; break;
    case JsonValue::Kind::Bool: out += *value.AsBool() ? "true" : "false"; break;
    case JsonValue::Kind::Int: DumpNumber(*value.AsInt(), out); break;
    case JsonValue::Kind::UInt: DumpNumber(*value.AsUInt(), out); break;
    case JsonValue::Kind::Double: DumpDouble(*value.AsDouble(), out); break;
    case JsonValue::Kind::String: DumpString(*value.AsString(), out); break;
    case JsonValue::Kind::Array: {
      out += '[';
      bool first = true;
      for (const JsonValue& element : value.elements()) {
        if (!first) out += ',';
        first = false;
        DumpValue(element, out);
      }
      out += ']';
      break;
    }
    case JsonValue::Kind::Object: {
      out += '{';
      bool first = true;
      // Members go out in stored order without a duplicate check, so repeated keys kept by Parse
      // are written again.
      for (const auto& [key, member] : value.members()) {
        if (!first) out += ',';
        first = false;
        DumpString(key, out);
        out += ':';
        DumpValue(member, out);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

void JsonValue::AppendQuoted(std::string& out, std::string_view text) { DumpString(text, out); }

std::string JsonValue::Dump() const {
  std::string out;
  DumpValue(*this, out);
  return out;
}

std::optional<bool> JsonValue::AsBool() const {
  if (const bool* b = std::get_if<bool>(&m_value)) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> JsonValue::AsInt() const {
  if (const auto* i = std::get_if<std::int64_t>(&m_value)) return *i;
  if (const auto* u = std::get_if<std::uint64_t>(&m_value)) {
    // A UInt made from a small number, such as 5, reads as 5, while 2^63 gives nullopt instead of
    // wrapping to a negative.
    if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(*u);
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> JsonValue::AsUInt() const {
  if (const auto* u = std::get_if<std::uint64_t>(&m_value)) return *u;
  if (const auto* i = std::get_if<std::int64_t>(&m_value)) {
    // Without this test -1 would turn into 18446744073709551615.
    if (*i >= 0) return static_cast<std::uint64_t>(*i);
  }
  return std::nullopt;
}

std::optional<double> JsonValue::AsDouble() const {
  if (const auto* d = std::get_if<double>(&m_value)) return *d;
  // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
  if (const auto* i = std::get_if<std::int64_t>(&m_value)) return static_cast<double>(*i);
  if (const auto* u = std::get_if<std::uint64_t>(&m_value)) return static_cast<double>(*u);
  return std::nullopt;
}

const std::string* JsonValue::AsString() const { return std::get_if<std::string>(&m_value); }

std::size_t JsonValue::size() const {
  if (const auto* elements = std::get_if<std::vector<JsonValue>>(&m_value)) return elements->size();
  if (const auto* members = std::get_if<std::vector<Member>>(&m_value)) return members->size();
  return 0;
}

const std::vector<JsonValue>& JsonValue::elements() const {
  const auto* elements = std::get_if<std::vector<JsonValue>>(&m_value);
  return elements ? *elements : kNoElements;
}

// The argument is taken by value, so appending a copy of one of this array's own elements works
// even when the vector reallocates.
void JsonValue::Append(JsonValue value) {
  if (isNull()) m_value = std::vector<JsonValue>{};
  auto* elements = std::get_if<std::vector<JsonValue>>(&m_value);
  if (!elements) throw std::logic_error("JsonValue::Append on a value that is not an array");
  elements->push_back(std::move(value));
}

const std::vector<JsonValue::Member>& JsonValue::members() const {
  const auto* members = std::get_if<std::vector<Member>>(&m_value);
  return members ? *members : kNoMembers;
}

// Scans linearly; a non-object has no members and so gives null. The pointer refers into this
// object's vector, and a Set that adds a member may invalidate it.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const auto& [name, value] : members()) {
    if (name == key) return &value;
  }
  return nullptr;
}

void JsonValue::Set(std::string_view key, JsonValue value) {
  if (isNull()) m_value = std::vector<Member>{};
  auto* members = std::get_if<std::vector<Member>>(&m_value);
  if (!members) throw std::logic_error("JsonValue::Set on a value that is not an object");
  for (auto& [name, old] : *members) {
    if (name == key) {
      // The replaced member keeps its position in the output, and later duplicates of the key stay
      // as they are.
      old = std::move(value);
      return;
    }
  }
  members->emplace_back(std::string(key), std::move(value));
}

std::optional<std::string> JsonValue::GetString(std::string_view key) const {
  const JsonValue* member = Find(key);
  // The kind is checked first because AsString returns null for anything but a string. The caller
  // gets a copy, independent of this tree.
  if (!member || !member->isString()) return std::nullopt;
  return *member->AsString();
}

std::optional<std::int64_t> JsonValue::GetInt(std::string_view key) const {
  const JsonValue* member = Find(key);
  // Follows AsInt, so a member holding 3.0 gives nullopt, just as a missing one does.
  return member ? member->AsInt() : std::nullopt;
}

std::optional<bool> JsonValue::GetBool(std::string_view key) const {
  const JsonValue* member = Find(key);
  return member ? member->AsBool() : std::nullopt;
}

}  // namespace quorvel
