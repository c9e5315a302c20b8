// RAssetMap: the manager that tells in which bundle an asset lies, where a bundle was built, what a
// bundle needs and which bundles belong to a category. The launcher fills it once from resourceinfo;
// hot-fix code looks things up; the build tooling fills it through the add operations.
//
//   RAssetMap* map = RAssetMap::Singleton();          // registers an empty map when none exists
//   std::string bundle = map->GetBundelName("Lobby.prefab");
//   for (const std::string& name : map->GetBundleByType(BundleType::gameui)) Load(name);
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/bundle_manifest.h"
#include "content/r_asset_map_data.h"
#include "core/i_manager.h"

namespace quorvel {

class RAssetMap : public IManager {
 public:
  // Registry lookup that creates on demand: when none is registered, a new empty map is registered
  // and returned.
  static RAssetMap* Singleton();

  // Makes `data` the map's data.
  RAssetMap& Init(RAssetMapData data);
  void Init() {}
  void UnInit() override {}
  // Empties both lists and the method name.
  void Clear();
  void SetMethodName(std::string methodName);

  // Lookups compare names exactly; the first matching entry wins.
  [[nodiscard]] std::string GetBundelName(std::string_view assetName) const;
  [[nodiscard]] std::string GetBundleBuildPath(std::string_view bundleName) const;
  // The map's own list, not a copy; null when no bundle has that name.
  [[nodiscard]] std::vector<std::string>* GetAllDependencies(std::string_view bundleName);
  // Distinct bundle names of the asset entries (of one type), in order of first appearance.
  [[nodiscard]] std::vector<std::string> GetBundleByType(BundleType type) const;
  [[nodiscard]] std::vector<std::string> GetAllBundleName() const;

  // One bundle entry per bundle of the manifest, with the build path and all its dependencies; a
  // bundle already listed keeps its earlier entry. A null manifest adds nothing.
  void AddManiFestEntry(const BundleManifest* manifest, const std::string& buildPath);
  // Appends the entry unless one of the same bundle name exists; null is ignored.
  void UpdateMainFestEntry(std::shared_ptr<PlatFormManiFestEntry> entry);
  // An entry of the same asset name takes the new asset and bundle names but keeps its type;
  // otherwise the entry is appended. Null is ignored.
  void AddAssetEntry(std::shared_ptr<AssetMapEntry> entry);
  void UpdateAssetEntry(std::shared_ptr<AssetMapEntry> entry) { AddAssetEntry(std::move(entry)); }

  // The data in the resourceinfo form.
  [[nodiscard]] std::string ToString() const { return assetMapData.ToJson(); }

  RAssetMapData assetMapData;

 private:
  PlatFormManiFestEntry* FindBundle(std::string_view bundleName) const;
  template <class Keep>
  std::vector<std::string> DistinctBundles(Keep keep) const;
};

}  // namespace quorvel
