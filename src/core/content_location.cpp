/*
 * Builds the paths under which content is stored and picks the copy of a file to use. The method
 * name comes from the manager registry and the version from the registered configuration, both
 * looked up anew on each call, so results can change once those are set up.
 */
#include "core/content_location.h"

#include <filesystem>

#include "core/game_config.h"
#include "core/global.h"
#include "core/manager_center.h"
#include "util/path_utils.h"
#include "util/tools.h"

namespace quorvel {

std::string ContentLocation::Folder(std::string_view methodName, std::string_view localVersion) {
  return PathUtils::CombinePath(PathUtils::ArchivePath(), methodName, localVersion);
}

std::string ContentLocation::PackagedFolder(std::string_view methodName) {
  return PathUtils::CombinePath(PathUtils::StreamingAssetsWWWPath(), methodName, Tools::GetPlatformDefines());
}

std::string ContentLocation::MethodName() {
  const std::string& registered = ManagerCenter::Singleton().methodName();
  return registered.empty() ? Global::strMethodName() : registered;
}

std::string ContentLocation::CurrentFolder() {
  const GameConfig* config = GameConfig::Singleton();
  return Folder(MethodName(), config ? config->LocalVersion() : std::string());
}

std::string ContentLocation::ResPath(std::string_view name) {
  // With the error code overload, a file that cannot be examined counts as not there instead of
  // throwing.
  std::error_code ec;
  if (const GameConfig* config = GameConfig::Singleton(); config && !config->LiveFolder().empty()) {
    std::string live = PathUtils::CombinePath(config->LiveFolder(), name);
    if (std::filesystem::is_regular_file(live, ec)) return live;
  }
  std::string downloaded = PathUtils::CombinePath(CurrentFolder(), name);
  if (std::filesystem::is_regular_file(downloaded, ec)) return downloaded;
  // The last resort is returned without checking that the file exists.
  return PathUtils::CombinePath(PackagedFolder(MethodName()), name);
}

}  // namespace quorvel
