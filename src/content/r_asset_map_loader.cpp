/*
 * Reads and decodes the whole file before the registered map is touched, so an exception on the
 * way leaves the map's earlier data in place.
 */
#include "content/r_asset_map_loader.h"

#include <exception>

#include "util/file_utils.h"
#include "content/r_asset_map.h"
#include "logging/log_utils.h"
#include "util/string_utils.h"

namespace quorvel {

void RAssetMapLoader::Deserialize(const std::string& path) {
  try {
    const std::string text = FileUtils::ReadAllText(path);
    if (text.empty()) return;
    std::optional<RAssetMapData> data = RAssetMapData::FromJson(text);
    if (!data) {
      LogUtils::LogError(StringUtils::LinkText("Deserialize resourceinfo Error! path is", path));
      RAssetMap::Singleton()->Clear();
      return;
    }
    // Singleton() registers a map when none exists, so the result needs no null check.
    RAssetMap::Singleton()->Init(std::move(*data));
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
}

}  // namespace quorvel
