// AssetMapEntry: one asset of the asset map: its name, the bundle it lies in and that bundle's
// category.
//
//   AssetMapEntry entry("forest.prefab", "levelscene3_forest");   // bundelType levelscene3
//   AssetMapEntry::GetBundleType("levelscene3");                  // shared: no "_" after the name
#pragma once

#include <string>
#include <string_view>

#include "content/bundle_type.h"

namespace quorvel {

struct AssetMapEntry {
  AssetMapEntry() = default;
  // Derives the type from the bundle name.
  AssetMapEntry(std::string assetName, std::string bundleName);

  // The first category, in enumeration order, whose name followed by "_" starts the bundle name;
  // shared when none does. Letter case counts.
  [[nodiscard]] static BundleType GetBundleType(std::string_view bundleName);

  std::string bundleName;
  std::string assetName;
  BundleType bundelType{BundleType::shared};
};

}  // namespace quorvel
