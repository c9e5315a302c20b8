// File-system helpers the shell's file code stands on, and the web request that reads files that
// are not plain paths (URLs: file://, http://, https://).
//
//   FileSystem::WriteFileAtomic(path, bytes);          // temp file in the same folder, then rename
//   std::optional<Bytes> data = FileSystem::FetchUrl("file:///opt/quorvel/Quorvel/Config/game.json");
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/crypto.h"

namespace quorvel::FileSystem {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the whole file through a temporary file in the same folder, renamed over the target, so
// readers and a crashed process see the old file or the new one, never a part (there is no fsync: a
// power cut may still lose the latest write). Creates missing folders. Throws FileError. With
// startWriteBack the data's write-back is started before the rename, so a later sync of the file
// (SyncGroup) finds most of it on disk already.
void WriteFileAtomic(const std::string& path, std::string_view data, bool startWriteBack = false);

// Moves a complete file to `to` (replacing what is there in one step; missing folders are made): a
// rename on the same file system, otherwise a copy beside `to` renamed over it, then `from` is
// removed. Nothing is synced. Throws FileError; `to` is then unchanged.
void PlaceFile(const std::string& from, const std::string& to);

// WriteFileAtomic made durable: the temporary file's data is synced before the rename and the
// folder after it, so after a power cut the path holds the old file or the whole new one. Costs a
// few milliseconds; for records whose loss would make the files on disk lie.
void WriteFileDurable(const std::string& path, std::string_view data);

// Throws FileError naming the reason when no file can be created in `folder` (missing, not a
// folder, no permission, read-only, full); creates and removes one probe file otherwise.
void ProbeWritableFolder(const std::string& folder);

// Bytes an unprivileged writer can still put into the file system holding `path` (or its nearest
// existing parent folder); nullopt when that cannot be told.
[[nodiscard]] std::optional<std::uint64_t> FreeSpace(const std::string& path);

// Syncs a folder's entries (names created, renamed or removed in it) to disk. Throws FileError.
void SyncFolder(const std::string& folder);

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
void RemoveAtomicWriteLeftovers(const std::string& folder, bool recursive = false);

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
  // The same for the path of the last Append(path, data), for a caller that closes the file when
  // its path changes (no path compare per append). Throws FileError when none was opened since
  // the last Close.
  std::uint64_t Append(std::string_view data);
  // Whether a path is held for Append(data): from an Append(path, data) until Close.
  bool opened() const { return !m_path.empty(); }
  // Closes the file (before it is moved aside).
  void Close();
  // Makes the bytes appended so far durable (fdatasync). Throws FileError.
  void Sync();

 private:
  // Closes the descriptor but keeps the path, so the next append opens it again.
  void CloseDescriptor();
  [[noreturn]] void FailAndClose(const char* what, int err);

  int m_fd{-1};
  std::string m_path;
  std::uint64_t m_size{0};
  int m_appendsSinceCheck{0};
  static constexpr int kCheckEvery = 64;
};

// The partial file of a resumable download, written through this layer so that a test's fault,
// kill or power cut can land between its batches like anywhere else. Opened at the length its
// record trusts (bytes past it, written before a kill and never recorded, are cut off), then
// appended to. Nothing is synced: the record beside it says how much of it counts, and a reader
// caps that at what the file holds. Not thread-safe.
//
//   FileSystem::PartialFile file;
//   file.Open(path, recordedBytes);   // created with its folders when missing
//   file.Append(fragment);            // one write call per fragment
class PartialFile {
 public:
  PartialFile() = default;
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // Opens `path` (created with its folders when missing) for writing from byte `keep` on. A file
  // longer than that is cut there (only then: on ext4 a truncated file is flushed whole at close);
  // a shorter one is refused, since its record counts bytes it lacks. Throws FileError.
  void Open(const std::string& path, std::uint64_t keep);
  // Appends `data` at the end. Throws FileError.
  void Append(std::string_view data);
  void Close();
  bool isOpen() const { return m_fd >= 0; }
  // Bytes in the file: the length it was opened at plus what was appended since.
  std::uint64_t size() const { return m_size; }

 private:
  int m_fd{-1};
  std::string m_path;
  std::uint64_t m_size{0};
};

// Files already in place made durable together: Commit syncs every added file's data and then the
// folders that got new names, so after Commit returns a power cut keeps all of them. One fdatasync
// per file alone costs over a millisecond; issued together, a fraction. Not thread-safe; a group
// may be filled on one thread and committed on another, one after the other.
//
//   FileSystem::WriteFileAtomic(path, bytes, /*startWriteBack=*/true);
//   group.Add(path, contentFolder);
//   group.Commit();   // now record them
class SyncGroup {
 public:
  // `path` lies in `root` or below it; the folders from its own up to root are synced too, since
  // any of them may have been made for it.
  void Add(const std::string& path, const std::string& root);
  // Throws FileError naming the file or folder that could not be synced; the group is empty after.
  void Commit();
  std::size_t size() const { return m_paths.size(); }

 private:
  std::vector<std::string> m_paths;
  std::vector<std::string> m_folders;  // distinct
  std::string m_lastParent;
};

// For tests, in the spirit of a failing disk. Every operation by which the functions above change
// the disk counts: opening a file for writing, a write, a write-back, a data or folder sync, a
// rename, an unlink, a folder made. From this call on, the nth such operation fails once with
// `error` (0 turns every injected fault off). Returns how many operations were counted since the
// previous call to any of these.
std::uint64_t InjectFault(std::uint64_t nth, int error = EIO);
// The process ends (_exit with kFaultExitCode, no destructors run) right before the nth operation,
// as if killed there.
std::uint64_t InjectKill(std::uint64_t nth);
// Right before the nth operation the power is cut: the disk is put back to what a power cut would
// leave (see SimulatePowerCut), then the process ends with kFaultExitCode. Starts TrackDurability.
std::uint64_t InjectPowerLoss(std::uint64_t nth, bool namesReachDisk = false);
inline constexpr int kFaultExitCode = 86;
// Starts recording what is durable, forgetting earlier records: file data as of its last sync (or
// as first touched), names as of their folder's last sync. The model and its limits are described
// in platform/file_system_faults.h; it costs memory for every file written and runs only when on.
void TrackDurability();
// Puts the disk back to what a power cut now would leave: unsynced data is dropped, and name
// changes in folders not synced since are undone (kept, with namesReachDisk: only the data goes).
// Stops the record.
void SimulatePowerCut(bool namesReachDisk = false);
// Counts one operation for code that makes its own system call; 0, or the injected error for it.
// New code in the layer uses the wrappers of platform/file_system_faults.h instead.
[[nodiscard]] int InjectedFault();

// Blocking fetch of a URL (file, http and https only, named by the text itself: a path is never
// fetched; redirects are followed between web
// addresses, never to a file; 10 s to connect, 60 s in all). nullopt on any error: transport
// failure, an HTTP status other than 2xx, or a URL libcurl cannot use.
[[nodiscard]] std::optional<Bytes> FetchUrl(std::string_view url);

}  // namespace quorvel::FileSystem
