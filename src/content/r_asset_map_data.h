// RAssetMapData: the content of the asset map and of its resourceinfo file: every bundle, every
// asset, and the method name the map was built for. Entries are shared objects: a copy of the data
// has lists of its own but holds the same entries.
//
//   std::optional<RAssetMapData> data = RAssetMapData::FromJson(text);   // nullopt for "null"
//   RAssetMapData shipped(*data);
//   shipped.ClearBuildPath();
//   FileUtils::WriteAllText(path, shipped.ToJson());
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/asset_map_entry.h"
#include "content/platform_manifest_entry.h"

namespace quorvel {

struct RAssetMapData {
  // Empties every bundle entry's build path.
  void ClearBuildPath();

  // The resourceinfo form: compact JSON, keys in field order, the bundle type as a number.
  [[nodiscard]] std::string ToJson() const;
  // Reads the resourceinfo form, ignoring unknown keys; a missing or null member keeps its default.
  // nullopt for the JSON value null; std::runtime_error when the text is not JSON or a known member
  // has the wrong kind.
  [[nodiscard]] static std::optional<RAssetMapData> FromJson(std::string_view text);

  std::vector<std::shared_ptr<PlatFormManiFestEntry>> maniFestList;
  std::vector<std::shared_ptr<AssetMapEntry>> assetEntryList;
  std::string methodName;
};

}  // namespace quorvel
