// BundleManifest: what a bundle build reports to the asset map: the bundles it wrote, in build
// order, and what each needs. Bundles name their direct needs; GetAllDependencies follows them all
// the way down, because a bundle can only be loaded after everything beneath it.
//
//   BundleManifest manifest;
//   manifest.AddBundle("shared_fonts", {});
//   manifest.AddBundle("gameui_lobby", {"shared_fonts"});
//   map.AddManiFestEntry(&manifest, "AssetBundles/Android");
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class BundleManifest {
 public:
  // Adds a bundle at the end of the list; adding a name again replaces its needs and keeps its place.
  void AddBundle(std::string name, std::vector<std::string> directDependencies);

  [[nodiscard]] const std::vector<std::string>& GetAllAssetBundles() const { return mBundles; }
  // Every bundle the named one needs, directly or through others: the direct ones first, then theirs,
  // each once, never the bundle itself. Names the manifest does not hold need nothing further.
  [[nodiscard]] std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
  [[nodiscard]] const std::vector<std::string>* GetDirectDependencies(std::string_view bundleName) const;

 private:
  std::vector<std::string> mBundles;
  std::map<std::string, std::vector<std::string>, std::less<>> mDependencies;
};

}  // namespace quorvel
