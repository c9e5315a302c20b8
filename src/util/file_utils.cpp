#include "util/file_utils.h"

#include <filesystem>
#include <fstream>

#include "util/path_utils.h"
#include "logging/log_utils.h"
#include "platform/fs/file_system.h"
#include "platform/text/unicode.h"
#include "util/string_utils.h"

namespace fs = std::filesystem;

namespace quorvel {

namespace {
constexpr std::uintmax_t kTwoGiB = 2147483648ull;

std::string_view View(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// Text without a mark is returned byte for byte, with no check that it is valid UTF-8.
std::string DecodeText(const Bytes& b) {
  auto starts = [&](std::initializer_list<std::uint8_t> bom) {
    return b.size() >= bom.size() && std::equal(bom.begin(), bom.end(), b.begin());
  };
  if (starts({0xEF, 0xBB, 0xBF})) return std::string(View(b).substr(3));
  const bool le = starts({0xFF, 0xFE}), be = starts({0xFE, 0xFF});
  if (le || be) {
    std::u16string units;
    units.reserve(b.size() / 2);
    // Starts after the two mark bytes and drops an odd last byte. Little-endian 41 00 and
    // big-endian 00 41 both give 0x0041.
    for (std::size_t i = 2; i + 1 < b.size(); i += 2)
      units.push_back(le ? static_cast<char16_t>(b[i] | (b[i + 1] << 8)) : static_cast<char16_t>((b[i] << 8) | b[i + 1]));
    return Unicode::ToUtf8(units);
  }
  return std::string(View(b));
}
}  // namespace

std::optional<MemoryStream> FileUtils::ReadFileByBytesFromLocal(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  // When the size can't be read, file_size returns the largest possible value, so that case throws
  // here too.
  if (fs::file_size(path, ec) >= kTwoGiB) throw FileSystem::FileError(StringUtils::LinkText("file too large to read into memory: ", path));
  std::optional<Bytes> bytes = FileSystem::ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return MemoryStream(std::move(*bytes));
}

std::optional<MemoryStream> FileUtils::ReadFileByBytes(const std::string& path) {
  // An empty stream from the local file is returned as it is, while an empty download counts as
  // missing.
  if (auto local = ReadFileByBytesFromLocal(path)) return local;
  auto fetched = FileSystem::FetchUrl(path);
  if (!fetched || fetched->empty()) return std::nullopt;
  return MemoryStream(std::move(*fetched));
}

std::string FileUtils::ReadAllText(const std::string& path) {
  auto stream = ReadFileByBytes(path);
  // Missing and empty files both give an empty string, so callers can't tell them apart.
  return stream ? DecodeText(stream->bytes()) : std::string();
}

std::unique_ptr<XmlElement> FileUtils::ReadXMLFile(const std::string& path) {
  const std::string text = ReadAllText(path);
  if (text.empty()) return nullptr;
  // Malformed XML is logged and becomes null, the same result as no text. The error for a file
  // that is too large comes from ReadAllText above and still reaches the caller.
  try {
    return Xml::Parse(text);
  } catch (const XmlError& e) {
    LogUtils::LogException(StringUtils::LinkText(path, " ", e.what()));
    return nullptr;
  }
}

std::unique_ptr<XmlElement> FileUtils::ReadXMLFile(const Bytes* bytes) {
  if (!bytes || bytes->empty()) return nullptr;
  try {
    return Xml::Parse(DecodeText(*bytes));
  } catch (const XmlError& e) {
    LogUtils::LogException(e);
    return nullptr;
  }
}

// No value means there is no such directory; one without matching files gives an empty list.
std::optional<std::vector<std::string>> FileUtils::GetDirFileNames(const std::string& directory) {
  if (!fs::is_directory(directory)) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    if (name.ends_with(".meta")) continue;
    names.push_back(std::move(name));
  }
  // Directory iteration has no set order, so sorting makes the result repeatable. It compares
  // characters, so "a10" comes before "a2".
  std::sort(names.begin(), names.end());
  return names;
}

void FileUtils::FileDelete(const std::string& path) {
  if (fs::is_regular_file(path)) FileSystem::RemoveFile(path);
}

void FileUtils::Copy(const std::string& source, const std::string& destination) {
  const fs::path parent = fs::path(destination).parent_path();
  // A bare name such as "a.txt" has an empty parent, so there is no directory to make.
  if (!parent.empty()) fs::create_directories(parent);
  fs::copy_file(source, destination, fs::copy_options::overwrite_existing);
}

void FileUtils::FileMove(const std::string& source, const std::string& destination) {
  if (!fs::exists(source)) return;
  // Copying and then deleting also works between file systems, where a rename can't. If the copy
  // throws, the source hasn't been removed.
  Copy(source, destination);
  if (fs::exists(source)) fs::remove(source);
}

void FileUtils::WriteAllText(const std::string& path, std::string_view text) {
  FileSystem::WriteFileAtomic(path, text);
}

void FileUtils::WriteAllBytes(const std::string& path, const Bytes* bytes) {
  // Null leaves the path untouched, whereas an empty buffer is still written.
  if (bytes) WriteAllBytes(path, ByteSpan(*bytes));
}

void FileUtils::WriteAllBytes(const std::string& path, ByteSpan bytes) {
  FileSystem::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string FileUtils::GenMd5Str(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileSystem::FileError(StringUtils::LinkText("cannot open ", path));
  Md5 md5;
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // A short last read ends the loop but its bytes still count, hence gcount: a file of 70000
    // bytes is hashed as 65536 and then 4464.
    md5.Update(ByteSpan(reinterpret_cast<const std::uint8_t*>(buffer.data()), static_cast<std::size_t>(in.gcount())));
  }
  return Crypto::ToHex(md5.Finish(), true);
}

}  // namespace quorvel
