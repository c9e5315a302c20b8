// RAssetMapLoader: reads the resourceinfo file into the registered asset map, once, at the end of
// start-up. A bad file is logged and never stops the start: the map then stays as it was, or is
// emptied when the file holds the JSON value null.
//
//   RAssetMapLoader::Deserialize(MethodManager::GetResPath("resourceinfo"));
//   RAssetMap::Singleton()->GetBundelName("Lobby.prefab");
#pragma once

#include <string>

namespace quorvel {

class RAssetMapLoader {
 public:
  // An empty or missing file changes nothing and logs nothing.
  static void Deserialize(const std::string& path);
};

}  // namespace quorvel
