#include "engine/storage_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace quorvel {
namespace {

std::string DefaultPersistentDataPath() {
  // Relative XDG_DATA_HOME values are invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/quorvel";
  if (const char* home = std::getenv("HOME"); home && home[0]) return std::string(home) + "/.local/share/quorvel";
  return {};
}

std::string ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

StoragePaths StoragePaths::WithDefaults(std::string persistentDataPath, std::string streamingAssetsPath,
                                       std::string dataPath) {
  StoragePaths paths;
  paths.m_persistentDataPath = persistentDataPath.empty() ? DefaultPersistentDataPath() : std::move(persistentDataPath);
  paths.m_dataPath = dataPath.empty() ? ExecutableFolder() : std::move(dataPath);
  paths.m_streamingAssetsPath = std::move(streamingAssetsPath);
  if (paths.m_streamingAssetsPath.empty()) {
    // An install keeps its data in <prefix>/share/quorvel beside <prefix>/bin, wherever the prefix
    // ended up (cmake --install --prefix); else the prefix the build was configured with.
    const std::filesystem::path beside = std::filesystem::path(paths.m_dataPath).parent_path() / "share" / "quorvel";
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) paths.m_streamingAssetsPath = beside.string();
#ifdef QUORVEL_INSTALL_DATA_DIR
    else paths.m_streamingAssetsPath = QUORVEL_INSTALL_DATA_DIR;
#endif
  }
  return paths;
}

}  // namespace quorvel
