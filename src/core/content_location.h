// ContentLocation: the one owner of where content lives. The downloaded content of the running
// version lies in archive/<method name>/<local version> under private storage, beside its
// version.json and serverVersion; the packaged copy in <packaged files>/<method name>/<platform>.
// The loader's ResourcePath and GetResPath and GameConfig's ServerVersionFile are calls to this.
//
//   ContentLocation::Folder("Quorvel", "2.2.0");        // <persistent>/archive/Quorvel/2.2.0
//   ContentLocation::ResPath("resourceinfo");           // downloaded copy if present, else packaged
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

class ContentLocation {
 public:
  static std::string Folder(std::string_view methodName, std::string_view localVersion);
  static std::string PackagedFolder(std::string_view methodName);

  // The method name the registry was initialised with; before that, the product's.
  static std::string MethodName();
  // Folder() of the registered configuration's local version (empty version when none).
  static std::string CurrentFolder();
  // `name` in the live build's folder (GameConfig::LiveFolder, development only), else in
  // CurrentFolder(), when that file exists; else in the packaged folder.
  static std::string ResPath(std::string_view name);
};

}  // namespace quorvel
