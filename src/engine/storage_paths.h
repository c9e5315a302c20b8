// StoragePaths: the engine's three folders: private storage (persistentDataPath), the files packaged
// with the app (streamingAssetsPath) and the install's own folder (dataPath). A folder left empty gets
// the desktop's default when the paths are made; nothing is created on disk.
//
//   auto paths = StoragePaths::WithDefaults(settings.persistentDataPath, settings.streamingAssetsPath, settings.dataPath);
//   std::string logs = paths.persistentDataPath() + "/log";   // or engine.storage()
#pragma once

#include <string>

namespace quorvel {

class StoragePaths {
 public:
  // Empty persistent: $XDG_DATA_HOME/quorvel (an absolute one only), else ~/.local/share/quorvel.
  // Empty data: the folder of the running executable. Empty streaming assets: <prefix>/share/quorvel
  // beside the executable's <prefix>/bin when it exists, else the configured install's.
  [[nodiscard]] static StoragePaths WithDefaults(std::string persistentDataPath, std::string streamingAssetsPath,
                                                std::string dataPath);

  const std::string& persistentDataPath() const { return m_persistentDataPath; }
  const std::string& streamingAssetsPath() const { return m_streamingAssetsPath; }
  const std::string& dataPath() const { return m_dataPath; }

 private:
  StoragePaths() = default;

  std::string m_persistentDataPath;
  std::string m_streamingAssetsPath;
  std::string m_dataPath;
};

}  // namespace quorvel
