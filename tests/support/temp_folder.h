// TempFolder: a fresh folder under the system's temporary folder for one test, removed with
// everything in it when the object goes.
//
//   TempFolder tmp;
//   FileSystem::WriteFileAtomic(tmp.Path("a/b.txt"), "text");
//   tmp.ReadFile("a/b.txt");   // "text"
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return m_path; }
  // The folder joined with a relative path.
  std::string Path(std::string_view relative) const;
  // Whole content of a file inside the folder; empty when it cannot be read.
  std::string ReadFile(std::string_view relative) const;
  // Names of the entries of a folder inside this one ("" for this one), sorted.
  std::vector<std::string> List(std::string_view relative = {}) const;

 private:
  std::string m_path;
};

}  // namespace quorvel
