/*
 * Keeps two lists in assetMapData, one saying which bundle holds an asset and one giving each
 * bundle's build path and dependencies, and answers lookups by scanning them from the front. A
 * caller goes from asset name to bundle name, then from bundle name to path or dependencies. The
 * lists treat repeated names differently: the first manifest entry stays, while a repeated asset
 * takes the newer bundle name.
 */
#include "content/r_asset_map.h"

#include <set>
#include <utility>

#include "core/manager_center.h"
#include "logging/log_utils.h"
#include "util/string_utils.h"

namespace quorvel {

RAssetMap* RAssetMap::Singleton() {
  if (RAssetMap* map = ManagerCenter::Singleton().Get<RAssetMap>()) return map;
  auto map = std::make_shared<RAssetMap>();
  // Taken before the move, since map may be empty afterwards.
  RAssetMap* raw = map.get();
  ManagerCenter::Singleton().Add(std::move(map));
  return raw;
}

RAssetMap& RAssetMap::Init(RAssetMapData data) {
  assetMapData = std::move(data);
  return *this;
}

void RAssetMap::Clear() {
  assetMapData.methodName.clear();
  assetMapData.maniFestList.clear();
  assetMapData.assetEntryList.clear();
}

void RAssetMap::SetMethodName(std::string methodName) { assetMapData.methodName = std::move(methodName); }

PlatFormManiFestEntry* RAssetMap::FindBundle(std::string_view bundleName) const {
  for (const auto& entry : assetMapData.maniFestList)
    if (entry && entry->bundleName == bundleName) return entry.get();
  return nullptr;
}

std::string RAssetMap::GetBundelName(std::string_view assetName) const {
  for (const auto& entry : assetMapData.assetEntryList)
    if (entry && entry->assetName == assetName) return entry->bundleName;
  return {};
}

std::string RAssetMap::GetBundleBuildPath(std::string_view bundleName) const {
  const PlatFormManiFestEntry* entry = FindBundle(bundleName);
  return entry ? entry->bundleBuildPath : std::string();
}

// Null means an unknown bundle, an empty list one without dependencies. The pointer reaches into
// the stored entry, so edits change the map and it must not outlive that entry.
std::vector<std::string>* RAssetMap::GetAllDependencies(std::string_view bundleName) {
  PlatFormManiFestEntry* entry = FindBundle(bundleName);
  return entry ? &entry->Dependencies : nullptr;
}

template <class Keep>
std::vector<std::string> RAssetMap::DistinctBundles(Keep keep) const {
  std::vector<std::string> names;
  std::set<std::string_view> seen;
  // The views in seen point at the entries' own strings, not at names, whose strings can move as
  // it grows. keep runs before the insert, so a rejected entry does not hide a later match: with A
  // rejected, B kept, A kept, the result is B, A.
  for (const auto& entry : assetMapData.assetEntryList)
    if (entry && keep(*entry) && seen.insert(entry->bundleName).second) names.push_back(entry->bundleName);
  return names;
}

std::vector<std::string> RAssetMap::GetBundleByType(BundleType type) const {
  return DistinctBundles([type](const AssetMapEntry& entry) { return entry.bundelType == type; });
}

std::vector<std::string> RAssetMap::GetAllBundleName() const {
  return DistinctBundles([](const AssetMapEntry&) { return true; });
}

void RAssetMap::AddManiFestEntry(const BundleManifest* manifest, const std::string& buildPath) {
  if (!manifest) return;
  for (const std::string& name : manifest->GetAllAssetBundles()) {
    auto entry = std::make_shared<PlatFormManiFestEntry>(name, buildPath);
    LogUtils::Log(StringUtils::LinkText("AddManiFestEntry = ", name, "  ", buildPath));
    // Passes a copy of the pointer, so the dependencies set below reach the stored entry.
    UpdateMainFestEntry(entry);
    // Filled after the entry was offered: when an earlier entry of that name stayed, this one is
    // dropped with its dependencies, and the earlier one keeps its own.
    entry->Dependencies = manifest->GetAllDependencies(name);
  }
}

void RAssetMap::UpdateMainFestEntry(std::shared_ptr<PlatFormManiFestEntry> entry) {
  if (!entry || FindBundle(entry->bundleName)) return;
  assetMapData.maniFestList.push_back(std::move(entry));
}

void RAssetMap::AddAssetEntry(std::shared_ptr<AssetMapEntry> entry) {
  if (!entry) return;
  for (const auto& existing : assetMapData.assetEntryList) {
    // Updating in place keeps the asset's position, and with it the order of DistinctBundles.
    if (existing && existing->assetName == entry->assetName) {
      existing->assetName = entry->assetName;
      existing->bundleName = entry->bundleName;
      return;
    }
  }
  assetMapData.assetEntryList.push_back(std::move(entry));
}

}  // namespace quorvel
