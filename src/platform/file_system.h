// File-system helpers the shell's file code stands on, and the web request that reads files that
// are not plain paths (URLs: file://, http://, https://).
//
//   FileSystem::WriteFileAtomic(path, bytes);          // temp file in the same folder, then rename
//   std::optional<Bytes> data = FileSystem::FetchUrl("file:///opt/quorvel/Quorvel/Config/game.json");
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/crypto.h"

namespace quorvel::FileSystem {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the whole file through a temporary file in the same folder, renamed over the target, so
// readers and a crashed process see the old file or the new one, never a part (there is no fsync: a
// power cut may still lose the latest write). Creates missing folders. Throws FileError.
void WriteFileAtomic(const std::string& path, std::string_view data);

// Reads a whole regular file; nullopt when path names no regular file. Memory for large files is
// asked for in huge pages where the kernel allows it (first-touch page faults would otherwise cost
// more than the read itself), and files from 64 MiB on are read by up to four threads. Throws
// FileError when the file cannot be read.
[[nodiscard]] std::optional<Bytes> ReadWholeFile(const std::string& path);

// Deletes a file (a missing one is no error). The name is gone when it returns; for large files the
// freeing of their pages and blocks finishes on a helper thread. Throws FileError.
void RemoveFile(const std::string& path);

// Deletes the temporary files that WriteFileAtomic calls into `folder` left behind when their
// process died between creating and renaming them. Only for folders no live process writes into
// with WriteFileAtomic at the same time.
void RemoveAtomicWriteLeftovers(const std::string& folder);

// Appends to a file (created, with its folders, when missing) with one write call, so the bytes
// reach the kernel before it returns. Throws FileError.
void AppendToFile(const std::string& path, std::string_view data);

// An append-only file kept open between appends, for log files: each Append is one write() call, so
// the bytes reach the kernel before it returns. The size is counted from the size at opening; every
// kCheckEvery appends the file is checked, and when it was removed behind our back (its folder
// deleted) the path is opened again. Not thread-safe: callers hold their own lock.
class AppendOnlyFile {
 public:
  AppendOnlyFile() = default;
  ~AppendOnlyFile();
  AppendOnlyFile(const AppendOnlyFile&) = delete;
  AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

  // Appends to `path` (created when missing, parent folders too) and returns the file's size
  // afterwards. Throws FileError.
  std::uint64_t Append(const std::string& path, std::string_view data);
  // Closes the file (before it is moved aside).
  void Close();

 private:
  int m_fd{-1};
  std::string m_path;
  std::uint64_t m_size{0};
  int m_appendsSinceCheck{0};
  static constexpr int kCheckEvery = 64;
};

// Blocking fetch of a URL (file, http and https only, named by the text itself: a path is never
// fetched; redirects are followed between web
// addresses, never to a file; 10 s to connect, 60 s in all). nullopt on any error: transport
// failure, an HTTP status other than 2xx, or a URL libcurl cannot use.
[[nodiscard]] std::optional<Bytes> FetchUrl(std::string_view url);

}  // namespace quorvel::FileSystem
