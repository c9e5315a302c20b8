/*
 * Converts the asset map's data to the resourceinfo JSON and back. Reading goes through small
 * helpers that treat a missing or null member as absent and throw as soon as a present one has the
 * wrong kind, so FromJson never returns a half-read map. Writing builds one JSON array per list,
 * then the document around them. Both directions use the same key spellings, so a key changed in
 * one must change in the other.
 */
#include "content/r_asset_map_data.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/json/json.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {

// The name of the member goes into the message: Fail("bundelType", "a 32-bit integer") throws
// "resourceinfo: bundelType is not a 32-bit integer".
[[noreturn]] void Fail(std::string_view where, std::string_view expected) {
  throw std::runtime_error(StringUtils::LinkText("resourceinfo: ", where, " is not ", expected));
}

// A member that is missing or null reads as absent.
const JsonValue* Member(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.Find(key);
  return value && !value->isNull() ? value : nullptr;
}

// An absent member gives the empty text; only a present member of another kind throws.
std::string Text(const JsonValue& object, std::string_view key) {
  const JsonValue* value = Member(object, key);
  if (!value) return {};
  if (!value->isString()) Fail(key, "a string");
  return *value->AsString();
}

// Returns a reference into `object`, so the result is valid only while that document lives. The
// static empty vector gives the absent case something to refer to after the return.
const std::vector<JsonValue>& Elements(const JsonValue& object, std::string_view key) {
  static const std::vector<JsonValue> none;
  const JsonValue* value = Member(object, key);
  if (!value) return none;
  if (!value->isArray()) Fail(key, "an array");
  return value->elements();
}

std::shared_ptr<PlatFormManiFestEntry> ManiFestFromJson(const JsonValue& json) {
  // A JSON null element is refused here too, unlike a null member, which reads as absent.
  if (!json.isObject()) Fail("an entry of maniFestList", "an object");
  auto entry = std::make_shared<PlatFormManiFestEntry>();
  entry->bundleBuildPath = Text(json, "bundleBuildPath");
  entry->bundleName = Text(json, "bundleName");
  for (const JsonValue& name : Elements(json, "Dependencies")) {
    if (!name.isString()) Fail("an entry of Dependencies", "a string");
    entry->Dependencies.push_back(*name.AsString());
  }
  return entry;
}

std::shared_ptr<AssetMapEntry> AssetFromJson(const JsonValue& json) {
  if (!json.isObject()) Fail("an entry of assetEntryList", "an object");
  auto entry = std::make_shared<AssetMapEntry>();
  entry->bundleName = Text(json, "bundleName");
  entry->assetName = Text(json, "assetName");
  if (const JsonValue* type = Member(json, "bundelType")) {
    // Any 32-bit value is kept, as the enumeration's own type would.
    const std::optional<std::int64_t> value = type->AsInt();
    // The empty optional is tested first, because the range tests dereference it. 2147483647
    // passes, while 2147483648 throws instead of being cut down by the cast below.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max()) Fail("bundelType", "a 32-bit integer");
    entry->bundelType = static_cast<BundleType>(*value);
  }
  return entry;
}

}  // namespace

// Works on the shared entries themselves, so a copy of the data that holds the same entries sees
// the emptied paths too.
void RAssetMapData::ClearBuildPath() {
  for (const auto& entry : maniFestList)
    if (entry) entry->bundleBuildPath.clear();
}

std::string RAssetMapData::ToJson() const {
  JsonValue bundles = JsonValue::Array();
  for (const auto& entry : maniFestList) {
    if (!entry) {
      // A null entry is written as JSON null, so the entries after it keep their positions in the
      // array.
      bundles.Append(nullptr);
      continue;
    }
    JsonValue dependencies = JsonValue::Array();
    for (const std::string& name : entry->Dependencies) dependencies.Append(name);
    JsonValue json = JsonValue::Object();
    json.Set("bundleBuildPath", entry->bundleBuildPath);
    json.Set("bundleName", entry->bundleName);
    json.Set("Dependencies", std::move(dependencies));
    bundles.Append(std::move(json));
  }
  JsonValue assets = JsonValue::Array();
  for (const auto& entry : assetEntryList) {
    if (!entry) {
      assets.Append(nullptr);
      continue;
    }
    JsonValue json = JsonValue::Object();
    json.Set("bundleName", entry->bundleName);
    json.Set("assetName", entry->assetName);
    json.Set("bundelType", static_cast<std::int64_t>(entry->bundelType));
    assets.Append(std::move(json));
  }
  JsonValue doc = JsonValue::Object();
  doc.Set("maniFestList", std::move(bundles));
  doc.Set("assetEntryList", std::move(assets));
  doc.Set("methodName", methodName);
  return doc.Dump();
}

std::optional<RAssetMapData> RAssetMapData::FromJson(std::string_view text) {
  std::string error;
  std::optional<JsonValue> doc = JsonValue::Parse(text, &error);
  if (!doc) throw std::runtime_error(StringUtils::LinkText("resourceinfo: ", error));
  // Must come before the object test, which would otherwise turn the permitted null document into
  // an exception.
  if (doc->isNull()) return std::nullopt;
  if (!doc->isObject()) Fail("the document", "an object");
  RAssetMapData data;
  for (const JsonValue& json : Elements(*doc, "maniFestList")) data.maniFestList.push_back(ManiFestFromJson(json));
  for (const JsonValue& json : Elements(*doc, "assetEntryList")) data.assetEntryList.push_back(AssetFromJson(json));
  data.methodName = Text(*doc, "methodName");
  return data;
}

}  // namespace quorvel
