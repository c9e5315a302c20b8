/*
 * Turns disk changes into numbered operations, so a test can pick one to fail, end the process or
 * cut the power. An Io call takes the model's lock when tracking is on, counts itself, records
 * what the change may destroy, and then makes the system call. File contents are kept by inode and
 * pending names by folder, sharing the same Object, so a later data sync also updates what a
 * restored name gets back. A successful sync moves the record forward; a cut writes it back to
 * disk and clears it.
 */
#include "platform/fs/file_system_faults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/file_system.h"

namespace quorvel::FileSystem {

namespace {

enum class Mode { Error, Kill, PowerLoss };

// The armed operation, numbered from 1; 0 turns off both the hook and the counting.
std::atomic<std::uint64_t> g_faultAt{0};
std::atomic<std::uint64_t> g_faultCount{0};
std::atomic<int> g_faultError{EIO};
std::atomic<Mode> g_mode{Mode::Error};
std::atomic<bool> g_namesReachDisk{false};
std::atomic<bool> g_tracking{false};

// ---- The power-cut model ----

// One file's content as a power cut would leave it.
struct Object {
  std::string durable;
  bool dirty{false};  // written since `durable`
  // CutPower checks that this still leads to the same inode. A file first met through a descriptor
  // has its /proc/self/fd name here until an open or rename replaces it.
  std::string path;   // a name it was last seen under
  mode_t mode{0600};
};
using ObjectRef = std::shared_ptr<Object>;

struct Key {
  dev_t dev;
  ino_t ino;
  auto operator<=>(const Key&) const = default;
};
Key KeyOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// The names of one folder changed since its last sync, each with what it durably held (null: nothing).
struct Folder {
  std::string path;
  std::map<std::string, ObjectRef> names;
};

struct Model {
  std::mutex mutex;
  std::map<Key, ObjectRef> live;  // files the layer touched, by inode
  std::map<Key, Folder> folders;
};
Model& TheModel() {
  static Model* model = new Model();  // never destroyed: a worker may still sync at exit
  return *model;
}

std::string ReadFd(int fd) {
  std::string out;
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return out;
}

std::string ReadPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string out = ReadFd(fd);
  ::close(fd);
  return out;
}

// Reads through the fd's inode even when the fd is open for writing only.
std::string ReadOpenFile(int fd) { return ReadPath("/proc/self/fd/" + std::to_string(fd)); }

// Uses raw calls, since the Io functions would count and take the model's lock again. An existing
// file keeps its inode, and the mode applies only when the open creates a file.
void WriteWhole(const std::string& path, const std::string& data, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return;
  for (std::string_view rest = data; !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

// The model's record of an existing file; first met, its content now is taken as durable.
ObjectRef Known(Model& model, const struct stat& st, const std::string& path, int fd = -1) {
  // Must run before the change: a first meeting copies the present bytes, so afterwards the new
  // bytes would pass for durable ones. A file already known keeps its record.
  auto [it, added] = model.live.try_emplace(KeyOf(st));
  if (added) {
    it->second = std::make_shared<Object>();
    it->second->durable = fd >= 0 ? ReadOpenFile(fd) : ReadPath(path);
    it->second->path = path;
    it->second->mode = st.st_mode & 07777;
  }
  return it->second;
}

ObjectRef KnownFd(Model& model, int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return Known(model, st, "/proc/self/fd/" + std::to_string(fd), fd);
}

std::string ParentOf(const std::string& path) {
  std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// Before a change to the name `path`: remembers what it durably holds, unless already pending.
void NoteName(Model& model, const std::string& path) {
  const std::string parent = ParentOf(path);
  struct stat folderInfo {};
  if (::stat(parent.c_str(), &folderInfo) != 0) return;
  Folder& folder = model.folders[KeyOf(folderInfo)];
  folder.path = parent;
  const std::string name = std::filesystem::path(path).filename().string();
  // The first change since the folder's last sync wins. When a new file t is renamed over a, t
  // keeps the null from its creation and a holds its old Object, so a cut removes t and gives a
  // its old content.
  if (folder.names.count(name)) return;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    folder.names.emplace(name, nullptr);
  } else if (S_ISREG(st.st_mode)) {
    folder.names.emplace(name, Known(model, st, path));
  }
  // An existing folder or other kind of entry: the layer never replaces one, nothing to undo.
}

// Drops the record of a file about to lose this name, as its inode number may go to a new file. A
// pending name holding the Object keeps it alive.
void Forget(Model& model, const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) model.live.erase(KeyOf(st));
}

void CutPower(Model& model, bool namesReachDisk) {
  for (const auto& [key, object] : model.live) {
    struct stat st {};
    if (!object->dirty || ::stat(object->path.c_str(), &st) != 0 || KeyOf(st) != key) continue;
    WriteWhole(object->path, object->durable, object->mode);
  }
  if (!namesReachDisk) {
    // Deepest folders first: a folder that a cut removes takes whatever was put back inside it.
    std::vector<const Folder*> folders;
    for (const auto& [key, folder] : model.folders) folders.push_back(&folder);
    // A folder's path is longer than its parent's, so sorting by length puts /a/b before /a.
    std::sort(folders.begin(), folders.end(), [](const Folder* a, const Folder* b) { return a->path.size() > b->path.size(); });
    for (const Folder* folder : folders)
      for (const auto& [name, durable] : folder->names) {
        const std::string path = folder->path + "/" + name;
        std::error_code ignored;
        // Clears whatever holds the name now, a folder with its contents included; with a null
        // durable the name then stays absent.
        std::filesystem::remove_all(path, ignored);
        if (durable) WriteWhole(path, durable->durable, durable->mode);
      }
  }
  model.live.clear();
  model.folders.clear();
}

// Counts the operation about to be made; 0, or the error an injected fault gives it. A kill or a
// power cut set for this operation does not return.
int Count() {
  const std::uint64_t at = g_faultAt.load();
  // With 3 armed, the first two operations get 0, the third matches and the fourth no longer does,
  // so the hook fires once. The atomic increment gives concurrent operations different numbers.
  if (at == 0 || ++g_faultCount != at) return 0;
  switch (g_mode.load()) {
    case Mode::Error:
      return g_faultError.load();
    case Mode::Kill:
      ::_exit(kFaultExitCode);
    case Mode::PowerLoss:
      CutPower(TheModel(), g_namesReachDisk);  // the caller holds the model's lock
      ::_exit(kFaultExitCode);
  }
  return 0;
}

// The model's lock while it runs, so a cut never sees an operation half recorded.
std::unique_lock<std::mutex> Guard() {
  // A lock that owns nothing tells the Io functions that tracking is off. The mutex is not
  // recursive, so a function holding it must not call another that takes it.
  return g_tracking ? std::unique_lock<std::mutex>(TheModel().mutex) : std::unique_lock<std::mutex>();
}

}  // namespace

std::uint64_t InjectFault(std::uint64_t nth, int error) {
  // Disarmed first and armed last, so operations starting in between do not meet half-changed
  // settings.
  g_faultAt = 0;
  g_faultError = error;
  g_mode = Mode::Error;
  const std::uint64_t counted = g_faultCount.exchange(0);
  g_faultAt = nth;
  return counted;
}

std::uint64_t InjectKill(std::uint64_t nth) {
  // This call also sets Mode::Error, so the mode has to be set after it.
  const std::uint64_t counted = InjectFault(0);
  g_mode = Mode::Kill;
  g_faultAt = nth;
  return counted;
}

std::uint64_t InjectPowerLoss(std::uint64_t nth, bool namesReachDisk) {
  // Tracking comes first, so that the operation that triggers the cut holds the model's lock.
  TrackDurability();
  const std::uint64_t counted = InjectFault(0);
  g_mode = Mode::PowerLoss;
  g_namesReachDisk = namesReachDisk;
  g_faultAt = nth;
  return counted;
}

int InjectedFault() {
  std::unique_lock<std::mutex> lock = Guard();
  return Count();
}

void TrackDurability() {
  Model& model = TheModel();
  std::lock_guard<std::mutex> lock(model.mutex);
  model.live.clear();
  model.folders.clear();
  g_tracking = true;
}

void SimulatePowerCut(bool namesReachDisk) {
  Model& model = TheModel();
  std::lock_guard<std::mutex> lock(model.mutex);
  CutPower(model, namesReachDisk);
  g_tracking = false;
}

namespace Io {

int OpenForWrite(const char* path, int flags, mode_t mode) {
  std::unique_lock<std::mutex> lock = Guard();
  if (const int error = Count()) {
    errno = error;
    return -1;
  }
  if (!lock.owns_lock()) return ::open(path, flags, mode);
  Model& model = TheModel();
  struct stat st {};
  const bool existed = ::lstat(path, &st) == 0;
  // Recorded before the open, because O_TRUNC would already have emptied the file.
  if (existed && S_ISREG(st.st_mode)) Known(model, st, path);
  if (!existed && (flags & O_CREAT)) NoteName(model, path);
  const int fd = ::open(path, flags, mode);
  if (fd < 0) return fd;
  const int error = errno;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    auto [it, added] = model.live.try_emplace(KeyOf(st));
    // For a file this open created, the durable content is empty: a cut before its first data sync
    // leaves it without bytes.
    if (added) it->second = std::make_shared<Object>(Object{{}, false, path, static_cast<mode_t>(st.st_mode & 07777)});
    it->second->path = path;
    if (flags & O_TRUNC) it->second->dirty = true;
  }
  errno = error;
  return fd;
}

int WriteAll(int fd, std::string_view data) {
  std::unique_lock<std::mutex> lock = Guard();
  if (const int error = Count()) return error;
  // Marked before writing, so that the bytes of a write failing halfway are put back too.
  if (lock.owns_lock())
    if (ObjectRef object = KnownFd(TheModel(), fd)) object->dirty = true;
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int StartWriteBack(int fd) {
  std::unique_lock<std::mutex> lock = Guard();
  if (const int error = Count()) {
    errno = error;
    return -1;
  }
  // A length of 0 means up to the end of the file. The record stays as it is, since started
  // write-back does not make the bytes durable.
  return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

namespace {
// After a successful sync: a file's data, or a folder's names, are durable now.
void Synced(int fd) {
  Model& model = TheModel();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    model.folders.erase(KeyOf(st));
  } else if (auto it = model.live.find(KeyOf(st)); it != model.live.end()) {
    it->second->durable = ReadOpenFile(fd);
    it->second->dirty = false;
  }
}

int SyncWith(int (*sync)(int), int fd) {
  std::unique_lock<std::mutex> lock = Guard();
  if (const int error = Count()) {
    errno = error;
    return -1;
  }
  const int result = sync(fd);
  // After a failed sync, injected or real, the earlier durable state stays in the record.
  if (result == 0 && lock.owns_lock()) Synced(fd);
  return result;
}
}  // namespace

int DataSync(int fd) { return SyncWith(::fdatasync, fd); }
int Fsync(int fd) { return SyncWith(::fsync, fd); }

int Truncate(int fd, off_t length) {
  std::unique_lock<std::mutex> lock = Guard();
  if (const int error = Count()) {
    errno = error;
    return -1;
  }
  if (lock.owns_lock())
    if (ObjectRef object = KnownFd(TheModel(), fd)) object->dirty = true;
  return ::ftruncate(fd, length);
}

int Rename(const char* from, const char* to) {
  std::unique_lock<std::mutex> lock = Guard();
  if (const int error = Count()) {
    errno = error;
    return -1;
  }
  if (!lock.owns_lock()) return ::rename(from, to);
  Model& model = TheModel();
  NoteName(model, from);
  NoteName(model, to);
  struct stat source {}, target {};
  // When both names are links to one inode, rename does nothing and the file stays, so its record
  // must stay too.
  const bool replaces = ::lstat(to, &target) == 0 && S_ISREG(target.st_mode) &&
                        !(::lstat(from, &source) == 0 && KeyOf(source) == KeyOf(target));
  if (replaces) Forget(model, to);
  const int result = ::rename(from, to);
  const int error = errno;
  if (result == 0 && ::lstat(to, &target) == 0)
    if (auto it = model.live.find(KeyOf(target)); it != model.live.end()) it->second->path = to;
  errno = error;
  return result;
}

int Unlink(const char* path) {
  std::unique_lock<std::mutex> lock = Guard();
  if (const int error = Count()) {
    errno = error;
    return -1;
  }
  if (!lock.owns_lock()) return ::unlink(path);
  // NoteName goes first to keep the existing Object. If a file with A synced and AB written were
  // forgotten first, it would be met anew with AB as its durable content.
  NoteName(TheModel(), path);
  Forget(TheModel(), path);
  return ::unlink(path);
}

int MakeFolder(const char* path, mode_t mode) {
  std::unique_lock<std::mutex> lock = Guard();
  if (const int error = Count()) {
    errno = error;
    return -1;
  }
  // Noted while the name is still absent, so a cut removes the new folder; one that already exists
  // is not noted.
  if (lock.owns_lock()) NoteName(TheModel(), path);
  return ::mkdir(path, mode);
}

int MakeParentFolders(const std::string& path) {
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  std::filesystem::path at = std::filesystem::path(path).parent_path();
  // For /a/b/c/f with only /a present, this collects /a/b/c and /a/b and stops at /a; the reverse
  // walk below then makes /a/b first. A bare file name gives an empty parent and nothing to make.
  for (; !at.empty() && at != at.parent_path() && !std::filesystem::exists(at, ec); at = at.parent_path()) missing.push_back(at);
  if (!at.empty() && std::filesystem::exists(at, ec) && !std::filesystem::is_directory(at, ec)) return ENOTDIR;
  // EEXIST is accepted because another thread or process may have made the folder since the check.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (MakeFolder(it->c_str(), 0777) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace Io

}  // namespace quorvel::FileSystem
