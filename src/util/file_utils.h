// FileUtils: the one way files are read, written, copied and deleted. Reads fall back to a web
// request when the path is not a plain file, because packaged files may be reachable only as URLs.
// Writes replace files atomically, so a crash never leaves a half-written or missing record.
//
//   std::string json = FileUtils::ReadAllText(GameConfig::GameConfigFile());
//   FileUtils::WriteAllText(PathUtils::CombinePath(dir, "serverVersion"), "2.2.3.15");
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/memory_stream.h"
#include "platform/xml/xml.h"

namespace quorvel {

class FileUtils {
 public:
  // A local file read whole, or else the path fetched as a URL; nullopt when neither gives bytes.
  // A local file of 2 GiB or more raises FileSystem::FileError.
  static std::optional<MemoryStream> ReadFileByBytes(const std::string& path);
  static std::optional<MemoryStream> ReadFileByBytesFromLocal(const std::string& path);
  // UTF-8 text (a byte-order mark selects UTF-8 or UTF-16); the empty text when nothing was read.
  static std::string ReadAllText(const std::string& path);
  // The root element, or null (empty text, or a parse error, which is logged).
  static std::unique_ptr<XmlElement> ReadXMLFile(const std::string& path);
  static std::unique_ptr<XmlElement> ReadXMLFile(const Bytes* bytes);
  // File names (not paths) of a folder, leaving out "*.meta"; nullopt when the folder is missing.
  static std::optional<std::vector<std::string>> GetDirFileNames(const std::string& directory);

  static void FileDelete(const std::string& path);
  static void Copy(const std::string& source, const std::string& destination);
  static void FileMove(const std::string& source, const std::string& destination);
  // Creates missing folders and replaces the file atomically (UTF-8, no byte-order mark).
  static void WriteAllText(const std::string& path, std::string_view text);
  // Null bytes: nothing.
  static void WriteAllBytes(const std::string& path, const Bytes* bytes);
  static void WriteAllBytes(const std::string& path, ByteSpan bytes);
  // MD5 of the whole file, 32 upper-case hex digits.
  static std::string GenMd5Str(const std::string& path);
};

}  // namespace quorvel
