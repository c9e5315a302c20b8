#include "util/json_parse_user_info.h"

#include <limits>
#include <span>
#include <stdexcept>

#include "engine/engine.h"
#include "platform/json/json.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {

using Row = JSONParseUserInfo::Data::Row;
using Data = JSONParseUserInfo::Data;

const char* KindName(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return "a boolean";
    case JsonValue::Kind::Int:
    case JsonValue::Kind::UInt: return "an integer";
    case JsonValue::Kind::Double: return "a fraction";
    case JsonValue::Kind::String: return "a text";
    case JsonValue::Kind::Array: return "a list";
    case JsonValue::Kind::Object: return "a record";
  }
  // Reached only when kind() gives a value outside the cases above.
  return "a value";
}

// Never returning lets the readers below end in a call to it without a return value. A message
// reads like "data.rows[0].status: expects a 32-bit integer, got a text".
[[noreturn]] void Fail(std::string_view path, std::string_view expected, const JsonValue& got) {
  throw std::runtime_error(StringUtils::LinkText(path, ": expects ", expected, ", got ", KindName(got)));
}

std::int64_t ReadInt64(const JsonValue& v, std::string_view path) {
  if (auto i = v.AsInt(); i && (v.kind() == JsonValue::Kind::Int || v.kind() == JsonValue::Kind::UInt)) return *i;
  Fail(path, "a 64-bit integer", v);
}

// A number outside the 32-bit range is refused, not cut down: 2147483648 passes the kind test,
// exceeds the maximum of 2147483647 and ends in Fail.
std::int32_t ReadInt32(const JsonValue& v, std::string_view path) {
  const auto i = v.kind() == JsonValue::Kind::Int || v.kind() == JsonValue::Kind::UInt ? v.AsInt() : std::nullopt;
  if (i && *i >= std::numeric_limits<std::int32_t>::min() && *i <= std::numeric_limits<std::int32_t>::max())
    return static_cast<std::int32_t>(*i);
  Fail(path, "a 32-bit integer", v);
}

// Null is a legal text and gives an empty optional, unlike in the integer readers, where it fails.
std::optional<std::string> ReadText(const JsonValue& v, std::string_view path) {
  if (v.isNull()) return std::nullopt;
  if (const std::string* s = v.AsString()) return *s;
  Fail(path, "a text", v);
}

// A table entry pairs a JSON key with a pointer to the member it fills, so a further plain field
// needs only a further entry.
template <class Record>
struct Fields {
  struct Int32 { std::string_view key; std::int32_t Record::*field; };
  struct Text { std::string_view key; std::optional<std::string> Record::*field; };
};

// Keys match case-sensitively; returns whether the key named one of the fields.
template <class Record>
bool ReadField(Record& record, const std::string& key, const JsonValue& v, std::string_view path,
               std::span<const typename Fields<Record>::Int32> ints,
               std::span<const typename Fields<Record>::Text> texts) {
  for (const auto& f : ints)
    if (key == f.key) {
      record.*f.field = ReadInt32(v, path);
      return true;
    }
  for (const auto& f : texts)
    if (key == f.key) {
      record.*f.field = ReadText(v, path);
      return true;
    }
  return false;
}

// With path "data.rows[2]" a bad status is reported as "data.rows[2].status". Keys that are absent
// leave the defaults of Row.
Row ReadRow(const JsonValue& v, const std::string& path) {
  static constexpr Fields<Row>::Int32 ints[] = {
      {"id", &Row::id}, {"paymentType", &Row::paymentType}, {"status", &Row::status}};
  static constexpr Fields<Row>::Text texts[] = {
      {"orderCode", &Row::orderCode},        {"username", &Row::username},
      {"mobile", &Row::mobile},              {"address", &Row::address},
      {"houseNo", &Row::houseNo},            {"productCode", &Row::productCode},
      {"preparedBy", &Row::preparedBy},      {"createTime", &Row::createTime},
      {"preparedByName", &Row::preparedByName}, {"approver", &Row::approver},
      {"approverName", &Row::approverName},  {"approvalTime", &Row::approvalTime}};
  if (!v.isObject()) Fail(path, "a record", v);
  Row row;
  for (const auto& [key, value] : v.members()) {
    const std::string fieldPath = StringUtils::LinkText(path, ".", key);
    if (ReadField<Row>(row, key, value, fieldPath, ints, texts)) continue;
    // Both spellings fill the one field; if both occur, the one visited later wins. The field is
    // 64 bits wide, so it cannot go in the ints table.
    if (key == "LockId" || key == "lockId") row.LockId = ReadInt64(value, fieldPath);
  }
  return row;
}

std::optional<Data> ReadData(const JsonValue& v) {
  static constexpr Fields<Data>::Int32 ints[] = {
      {"total", &Data::total}, {"pageSize", &Data::pageSize}, {"page", &Data::page}, {"records", &Data::records}};
  if (v.isNull()) return std::nullopt;
  if (!v.isObject()) Fail("data", "a record", v);
  Data data;
  for (const auto& [key, value] : v.members()) {
    const std::string fieldPath = StringUtils::LinkText("data.", key);
    if (ReadField<Data>(data, key, value, fieldPath, ints, {})) continue;
    if (key != "rows") continue;
    // A null list leaves rows without a value, while an empty list gives a vector of no rows.
    if (value.isNull()) {
      data.rows.reset();
      continue;
    }
    if (!value.isArray()) Fail(fieldPath, "a list", value);
    std::vector<Row> rows;
    rows.reserve(value.size());
    for (std::size_t i = 0; i < value.elements().size(); ++i)
      rows.push_back(ReadRow(value.elements()[i], StringUtils::LinkText("data.rows[", static_cast<std::int64_t>(i), "]")));
    data.rows = std::move(rows);
  }
  return data;
}

JSONParseUserInfo ReadInfo(const JsonValue& v) {
  static constexpr Fields<JSONParseUserInfo>::Int32 ints[] = {{"resultCode", &JSONParseUserInfo::resultCode}};
  static constexpr Fields<JSONParseUserInfo>::Text texts[] = {{"errMessage", &JSONParseUserInfo::errMessage}};
  if (!v.isObject()) Fail("answer", "a record", v);
  JSONParseUserInfo info;
  for (const auto& [key, value] : v.members()) {
    if (ReadField<JSONParseUserInfo>(info, key, value, key, ints, texts)) continue;
    if (key == "data") info.data = ReadData(value);
  }
  return info;
}

}  // namespace

std::optional<JSONParseUserInfo> JSONParseUserInfo::GetUserInfo(std::string_view text) {
  try {
    // The server sends a missing lock id as null, which no 64-bit integer can hold.
    std::string patched(text);
    if (patched.find("\"lockId\":null") != std::string::npos)
      patched = StringUtils::ReplaceAll(patched, "\"lockId\":null", "\"lockId\":111111111111111");
    std::string error;
    const std::optional<JsonValue> doc = JsonValue::Parse(patched, &error);
    if (!doc) throw std::runtime_error(error.empty() ? std::string("malformed JSON") : error);
    if (doc->isNull()) return std::nullopt;
    return ReadInfo(*doc);
  } catch (const std::exception& e) {
    // The engine's own log, not the app's pipeline: this must show whatever the log switch says.
    if (Engine* engine = Engine::Current()) engine->log().Write(LogType::Error, e.what());
    throw;
  }
}

}  // namespace quorvel
