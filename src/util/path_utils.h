// PathUtils: where the writable folders are and the one way paths are joined ("/" whatever
// separators the parts carry), plus folder operations.
//
//   PathUtils::CombinePath(PathUtils::ArchivePath(), "Quorvel", "2.2.0", "version.json");
//   PathUtils::GetFileNameFormURL("http://host/a/b.png", false);   // "b"
//   PathUtils::DirectoryCreate(PathUtils::TempPath(), true);
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorvel {

class PathUtils {
 public:
  // ---- Folders
  static std::string AssetsPath();
  static std::string PersistentDataPath();
  static std::string TempPath();
  static std::string ArchivePath();
  static std::string ResBasePath();
  // The packaged-files folder followed by the directory separator.
  static std::string StreamingAssetsWWWPath();
  static std::string MethodLibraryPath();

  // ---- Joining
  static std::string CombinePath(std::span<const std::string_view> parts);
  template <class... Parts>
    requires(sizeof...(Parts) > 0 && (std::is_convertible_v<const Parts&, std::string_view> && ...))
  static std::string CombinePath(const Parts&... parts) {
    const std::string_view views[] = {std::string_view(parts)...};
    return CombinePath(std::span<const std::string_view>(views));
  }
  // The last part of a URL or path; with keepSuffix false, cut before its last ".".
  static std::string GetFileNameFormURL(std::string_view url, bool keepSuffix);
  // A relative "/"-separated path made fit for a URL: every byte of each segment but the unreserved
  // ones (letters, digits, "-._~") percent-encoded, so a space, "#", "?" or "%" in a file name stays
  // part of the name the server is asked for.
  static std::string EscapeUrlPath(std::string_view path);

  // ---- Folders on disk. Errors of the file system are raised (std::filesystem::filesystem_error)
  // except where noted.
  static void DirectoryCreate(const std::string& path, bool recursive);
  static void DirectoryCopy(const std::string& source, const std::string& destination);
  static void DirectoryMove(const std::string& source, const std::string& destination);
  static void DirectoryDelete(const std::string& path, bool recursive);
  // Full paths of matching files (* and ?; all for an empty pattern); own files first, then each
  // subfolder's with `recursive`. Listing errors are logged and count as no files.
  static std::vector<std::string> GetFilesInDirectory(const std::string& path, std::string_view pattern, bool recursive);
  static std::vector<std::string> GetMultiFilesInDirectory(const std::string& path,
                                                           std::span<const std::string> patterns, bool recursive);
  // Deletes matching files; a pattern that is empty after trimming spaces deletes nothing; errors
  // are ignored.
  static void DeleteFilesInDirectory(const std::string& path, std::string_view pattern, bool recursive);
  static bool IsDirectory(const std::string& path);
  static std::string MakeRelativePath(const std::string& fromPath, const std::string& toPath);

  // Whether a file name matches a pattern of * and ? wildcards.
  static bool WildcardMatch(std::string_view name, std::string_view pattern);
};

}  // namespace quorvel
