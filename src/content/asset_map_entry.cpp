/*
 * Finds a bundle's category by testing its name against each category name in turn.
 */
#include "content/asset_map_entry.h"

#include <utility>

namespace quorvel {

// The type is derived from the member, since the parameter of the same name has already been moved
// from.
AssetMapEntry::AssetMapEntry(std::string assetName, std::string bundleName)
    : bundleName(std::move(bundleName)), assetName(std::move(assetName)), bundelType(GetBundleType(this->bundleName)) {}

BundleType AssetMapEntry::GetBundleType(std::string_view bundleName) {
  for (int value = 0; value < kBundleTypeCount; ++value) {
    const auto type = static_cast<BundleType>(value);
    const std::string_view name = BundleTypeName(type);
    if (bundleName.size() > name.size() && bundleName.starts_with(name) && bundleName[name.size()] == '_') return type;
  }
  return BundleType::shared;
}

}  // namespace quorvel
