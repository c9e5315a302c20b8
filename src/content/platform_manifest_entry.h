// PlatFormManiFestEntry: one bundle of the asset map: where it was built and every bundle it needs.
//
//   auto entry = std::make_shared<PlatFormManiFestEntry>("levelscene1_forest", "out/Android");
//   entry->Dependencies.push_back("shared_textures");
//   map.UpdateMainFestEntry(entry);
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvel {

struct PlatFormManiFestEntry {
  PlatFormManiFestEntry() = default;
  PlatFormManiFestEntry(std::string bundleName, std::string bundleBuildPath)
      : bundleBuildPath(std::move(bundleBuildPath)), bundleName(std::move(bundleName)) {}

  std::string bundleBuildPath;            // the folder the bundle was built into
  std::string bundleName;
  std::vector<std::string> Dependencies;  // all bundles this one needs, not only the direct ones
};

}  // namespace quorvel
