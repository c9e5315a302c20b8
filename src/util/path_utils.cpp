#include "util/path_utils.h"

#include <algorithm>
#include <filesystem>

#include "logging/log_utils.h"
#include "engine/engine.h"
#include "util/string_utils.h"

namespace fs = std::filesystem;

namespace quorvel {

namespace {

const Engine& RequireEngine() {
  const Engine* engine = Engine::Current();
  if (!engine) throw std::logic_error("no engine is running");
  return *engine;
}

std::string Slashes(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// directory_iterator gives entries in no set order, hence the sort. The list is complete before
// the caller acts on it, so DirectoryDelete can remove subfolders without disturbing a running
// iteration.
std::vector<fs::path> SortedEntries(const fs::path& dir, bool directories) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir))
    if (directories ? entry.is_directory() : entry.is_regular_file()) out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Appends to out as it goes, so an exception leaves the files found so far there;
// GetFilesInDirectory clears them.
void CollectFiles(const fs::path& dir, std::string_view pattern, bool recursive, std::vector<std::string>& out) {
  for (const auto& file : SortedEntries(dir, false))
    if (pattern.empty() || PathUtils::WildcardMatch(file.filename().string(), pattern)) out.push_back(file.string());
  if (!recursive) return;
  for (const auto& sub : SortedEntries(dir, true)) CollectFiles(sub, pattern, true, out);
}

}  // namespace

std::string PathUtils::AssetsPath() { return RequireEngine().storage().dataPath(); }
std::string PathUtils::PersistentDataPath() { return RequireEngine().storage().persistentDataPath(); }
std::string PathUtils::TempPath() { return CombinePath(PersistentDataPath(), "temp"); }
std::string PathUtils::ArchivePath() { return CombinePath(PersistentDataPath(), "archive"); }
std::string PathUtils::ResBasePath() { return CombinePath("Assets", "ResBase"); }
std::string PathUtils::StreamingAssetsWWWPath() { return RequireEngine().storage().streamingAssetsPath() + "/"; }
std::string PathUtils::MethodLibraryPath() { return CombinePath(StreamingAssetsWWWPath(), "RuntimeLibrary"); }

// Slashes at the seams are merged: "a\b", "/c/" and "d" become "a/b/", "c/" and "d", joined as
// "a/b/c/d". A single part also gets a closing slash, so "a" gives "a/", and an empty first part
// gives "/".
std::string PathUtils::CombinePath(std::span<const std::string_view> parts) {
  if (parts.empty()) return {};
  std::string result = Slashes(parts[0]);
  if (result.empty() || result.back() != '/') result.push_back('/');
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string part = Slashes(parts[i]);
    if (!part.empty() && part.front() == '/') part.erase(0, 1);
    if (i + 1 < parts.size()) {
      if (!part.empty() && part.back() == '/') part.pop_back();
      part.push_back('/');
    }
    result += part;
  }
  return result;
}

std::string PathUtils::EscapeUrlPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    // Bytes from 0x80 up are negative where char is signed and would index outside kHex after the
    // shift. As unsigned values, the two UTF-8 bytes of "é" give "%C3%A9".
    const auto c = static_cast<unsigned char>(ch);
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string PathUtils::GetFileNameFormURL(std::string_view url, bool keepSuffix) {
  if (url.empty()) return {};
  const std::size_t sep = url.find_last_of("/\\");
  if (sep == std::string_view::npos) return std::string(url);
  std::string_view name = url.substr(sep + 1);
  if (!keepSuffix)
    if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

void PathUtils::DirectoryCreate(const std::string& path, bool recursive) {
  if (fs::is_directory(path)) return;
  if (recursive) {
    fs::create_directories(path);
  } else {
    fs::create_directory(path);
  }
}

// Merges into an existing destination: files of the same name are overwritten, others there stay.
void PathUtils::DirectoryCopy(const std::string& source, const std::string& destination) {
  if (!fs::is_directory(source)) return;
  fs::create_directories(destination);
  for (const auto& file : SortedEntries(source, false))
    fs::copy_file(file, fs::path(destination) / file.filename(), fs::copy_options::overwrite_existing);
  for (const auto& sub : SortedEntries(source, true))
    DirectoryCopy(sub.string(), (fs::path(destination) / sub.filename()).string());
}

// The source is deleted only after the copy has returned; an exception while copying leaves it
// whole.
void PathUtils::DirectoryMove(const std::string& source, const std::string& destination) {
  if (!fs::is_directory(source)) return;
  DirectoryCopy(source, destination);
  DirectoryDelete(source, true);
}

void PathUtils::DirectoryDelete(const std::string& path, bool recursive) {
  if (!fs::is_directory(path)) return;
  // Subfolders go first, because the final remove takes only an empty folder.
  if (recursive)
    for (const auto& sub : SortedEntries(path, true)) DirectoryDelete(sub.string(), true);
  for (const auto& entry : fs::directory_iterator(path)) {
    if (entry.is_directory()) continue;
    // Windows refuses to remove a read-only file, so write permission is added first.
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    fs::remove(entry.path());
  }
  fs::remove(path);  // fails while subfolders remain
}

std::vector<std::string> PathUtils::GetFilesInDirectory(const std::string& path, std::string_view pattern,
                                                        bool recursive) {
  std::vector<std::string> out;
  if (!fs::is_directory(path)) return out;
  try {
    CollectFiles(path, pattern, recursive, out);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    // The caller gets the full list or none, not the part read before the error.
    out.clear();
  }
  return out;
}

std::vector<std::string> PathUtils::GetMultiFilesInDirectory(const std::string& path,
                                                             std::span<const std::string> patterns, bool recursive) {
  std::vector<std::string> out;
  for (const auto& pattern : patterns) {
    // A file that matches two patterns is listed twice, as "a.png" is for "*.png" and "a*".
    auto files = GetFilesInDirectory(path, pattern, recursive);
    out.insert(out.end(), files.begin(), files.end());
  }
  return out;
}

void PathUtils::DeleteFilesInDirectory(const std::string& path, std::string_view pattern, bool recursive) {
  std::string_view trimmed = pattern;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  // In GetFilesInDirectory an empty pattern means all files; here it must not, or a blank pattern
  // would empty the folder.
  if (trimmed.empty() || !fs::is_directory(path)) return;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path, ec)) {
    if (entry.is_regular_file(ec) && WildcardMatch(entry.path().filename().string(), pattern))
      fs::remove(entry.path(), ec);
    else if (recursive && entry.is_directory(ec))
      DeleteFilesInDirectory(entry.path().string(), pattern, true);
  }
}

bool PathUtils::IsDirectory(const std::string& path) { return fs::is_directory(path); }

// Compares folders after making both paths absolute and normal. From folder "/a/b" to file
// "/a/c/d.txt" the folders give "../c", then "/" and the name make "../c/d.txt". A target that is
// not an existing file counts as a folder.
std::string PathUtils::MakeRelativePath(const std::string& fromPath, const std::string& toPath) {
  if (fromPath.empty() || toPath.empty()) return {};
  const fs::path from = fs::absolute(fromPath).lexically_normal();
  const fs::path to = fs::absolute(toPath).lexically_normal();
  const bool toIsFile = fs::is_regular_file(to);
  const fs::path fromDir = fs::is_regular_file(from) ? from.parent_path() : from;
  const fs::path toDir = toIsFile ? to.parent_path() : to;
  std::string rel = toDir.lexically_relative(fromDir).generic_string();
  if (rel == ".") rel.clear();
  if (!rel.empty() && rel.back() != '/') rel.push_back('/');
  if (toIsFile) rel += to.filename().string();
  return rel;
}

// Bytes are compared with case. For "abc.png" and "a*.png" the star first takes nothing; "b" and
// then "c" fail against ".", each time the star takes one more byte, and ".png" then matches.
bool PathUtils::WildcardMatch(std::string_view name, std::string_view pattern) {
  // Iterative match with backtracking to the last '*'.
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace quorvel
