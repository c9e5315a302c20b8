/*
 * Gives the program whole-file writes, reads, moves and deletes, a way to make a batch of files
 * durable, and URL fetches held in memory. New content is written to a temporary name beside its
 * target and renamed over it, and Durability decides whether the data is left to the kernel,
 * started on its way or waited for. SyncGroup writes nothing itself: Add notes files already in
 * place along with their folders up to a root, and Commit syncs the files in parallel and then the
 * folders. Helpers in the unnamed namespaces turn errno values into FileError, so errno is saved
 * before a cleanup call can change it.
 */
#include "platform/fs/file_system.h"

#include "platform/fs/file_system_faults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quorvel::FileSystem {

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
  throw FileError(std::string(what) + " " + path + ": " + ErrnoText(error));
}

// Relies on MakeParentFolders returning 0 on success and an errno value otherwise.
void CreateParentFolders(const std::string& path) {
  if (const int error = Io::MakeParentFolders(path))
    Fail("cannot create folder", std::filesystem::path(path).parent_path().string(), error);
}

// None leaves the data to the kernel, StartWriteBack sets it moving without waiting, and Sync
// waits for it before the rename. Only Sync turns a failure to reach the disk into an error.
enum class Durability { None, StartWriteBack, Sync };
void WriteThroughTemp(const std::string& path, std::string_view data, Durability durability);

}  // namespace

// Neither choice makes the file durable; startWriteBack only gives a later sync less left to wait
// for.
void WriteFileAtomic(const std::string& path, std::string_view data, bool startWriteBack) {
  WriteThroughTemp(path, data, startWriteBack ? Durability::StartWriteBack : Durability::None);
}

void WriteFileDurable(const std::string& path, std::string_view data) {
  // Folders made for the file are new names in their own parents, which are synced as well.
  std::vector<std::string> folders{std::filesystem::path(path).parent_path().string()};
  std::error_code ec;
  // Collected before the write, which creates the folders and would hide which ones were new. With
  // only /a present, /a/b/c/f gives /a/b/c, /a/b and /a; when the parent exists already, it is the
  // only entry.
  for (std::filesystem::path at = folders.front(); !at.empty() && at != at.parent_path() && !std::filesystem::exists(at, ec);
       at = at.parent_path())
    folders.push_back(at.parent_path().string());
  WriteThroughTemp(path, data, Durability::Sync);
  // An empty entry stands for the current folder: x/f with x missing lists x and then the empty
  // parent of x. If a sync throws here, the file is already in place.
  for (const std::string& folder : folders) SyncFolder(folder.empty() ? "." : folder);
}

void ProbeWritableFolder(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) Fail("cannot use folder", folder, errno);
  if (!S_ISDIR(info.st_mode)) Fail("cannot use folder", folder, ENOTDIR);
  // The random name together with O_EXCL keeps the probe from overwriting a file that is already
  // there.
  const std::string probe = folder + "/.probe-" + Crypto::ToHex(Crypto::RandomBytes(6), false);
  const int fd = Io::OpenForWrite(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot write into folder", folder, errno);
  const int error = Io::WriteAll(fd, "1");
  ::close(fd);
  // Comes before the error check so that a failed write also cleans up.
  Io::Unlink(probe.c_str());
  if (error != 0) Fail("cannot write into folder", folder, error);
}

std::optional<std::uint64_t> FreeSpace(const std::string& path) {
  std::filesystem::path at(path);
  std::error_code ec;
  // A folder that cannot be examined counts as missing, so the climb goes on past it.
  while (!at.empty() && !std::filesystem::exists(at, ec)) {
    if (at == at.parent_path()) break;
    at = at.parent_path();
  }
  struct statvfs info {};
  // A relative path with no existing part ends up empty: new/file becomes new, then nothing, and
  // the answer is nullopt.
  if (at.empty() || ::statvfs(at.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// Makes names created, renamed or removed in the folder durable, which syncing the files
// themselves does not do. O_DIRECTORY makes the open fail if the path is something else.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open folder", folder, errno);
  const int error = Io::Fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (error != 0) Fail("cannot sync folder", folder, error);
}

namespace {
// The temporary name beside `path` that RemoveAtomicWriteLeftovers recognises.
std::string TempNameBeside(const std::string& path) { return path + ".tmp-" + Crypto::ToHex(Crypto::RandomBytes(6), false); }

// Opens first and makes folders only after a failure, so a write into an existing folder pays
// nothing for the check. The target takes over the temporary file's 0600 mode, whatever mode the
// replaced file had.
void WriteThroughTemp(const std::string& path, std::string_view data, Durability durability) {
  const std::string temp = TempNameBeside(path);
  int fd = Io::OpenForWrite(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);  // private data
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {  // the folder is missing (or a file holds its name)
    CreateParentFolders(path);
    fd = Io::OpenForWrite(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  if (fd < 0) Fail("cannot create", temp, errno);
  int error = Io::WriteAll(fd, data);
  if (durability == Durability::StartWriteBack && error == 0 && !data.empty())
    Io::StartWriteBack(fd);  // a hint: its result is not the write's
  // Waiting here, ahead of the rename, keeps the new name from ever pointing at data that is not
  // yet on disk.
  if (durability == Durability::Sync && error == 0 && Io::DataSync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // Reached with error 0 only, so a file that was cut short never replaces the target.
  if (error == 0 && Io::Rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    Io::Unlink(temp.c_str());
    Fail("cannot write", path, error);
  }
}
}  // namespace

std::optional<Bytes> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail("cannot open", path, errno);
  }
  // Closes the descriptor on return and on throw alike; the helper threads using it have been
  // joined by then.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) Fail("cannot read", path, errno);
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  const auto size = static_cast<std::size_t>(info.st_size);
  // Large files are handled in slices by several threads: first-touch page faults and copying out
  // of the page cache each run at one core's speed per thread.
  constexpr std::size_t kSliceMinimum = 32u << 20;
  const std::size_t slices = std::clamp<std::size_t>(size / kSliceMinimum, 1, 4);
  const auto sliceBegin = [&](std::size_t k) { return size / slices * k; };
  const auto sliceEnd = [&](std::size_t k) { return k + 1 == slices ? size : size / slices * (k + 1); };
  const auto inParallel = [&](const std::function<void(std::size_t)>& work) {
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < slices; ++k) helpers.emplace_back(work, k);
    work(0);
    for (std::thread& helper : helpers) helper.join();
  };
  Bytes bytes;
  // Allocates without writing to the memory, so the advice below can still shape the first page
  // faults.
  bytes.reserve(size);
  constexpr std::uintptr_t kHugePage = 2u << 20;
  if (size >= 4 * kHugePage) {
    // Only whole huge pages inside the allocation; the advice is a hint, so its result is ignored.
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#ifdef MADV_POPULATE_WRITE
  if (slices > 1) {
    // Fault the reserved memory in from several threads before resize() zeroes it (again a hint).
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<std::uintptr_t>(bytes.data());
    inParallel([&](std::size_t k) {
      // Rounding inwards leaves out a page shared by two slices or by memory outside the buffer;
      // resize() touches what is left. With 4096-byte pages, a slice from 5000 starts at 8192.
      const std::uintptr_t from = (base + sliceBegin(k) + page - 1) & ~(page - 1);
      const std::uintptr_t to = (base + sliceEnd(k)) & ~(page - 1);
      if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
  }
#endif
  // Fits the reserved capacity, so the buffer stays at the address that was just prepared.
  bytes.resize(size);
  // One element per slice, so the threads need no lock.
  std::vector<std::size_t> got(slices, 0);
  std::vector<int> errors(slices, 0);
  inParallel([&](std::size_t k) {
    const std::size_t begin = sliceBegin(k), end = sliceEnd(k);
    std::size_t at = begin;
    while (at < end) {
      // May return fewer bytes than asked for; the loop goes on from where it stopped.
      const ssize_t n = ::pread(fd, bytes.data() + at, end - at, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) errors[k] = errno;
      if (n <= 0) break;  // an error, or the file shrank meanwhile
      at += static_cast<std::size_t>(n);
    }
    got[k] = at - begin;
  });
  std::size_t done = 0;
  for (std::size_t k = 0; k < slices; ++k) {
    if (errors[k] != 0) Fail("cannot read", path, errors[k]);
    done += got[k];
    // Later slices are not added after a gap, since their bytes would not follow on from these.
    if (got[k] != sliceEnd(k) - sliceBegin(k)) break;  // short: the file ends here
  }
  bytes.resize(done);
  return bytes;
}

void RemoveFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // From 8 MiB on, the final close is handed to a helper thread.
  const bool large = fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size >= (8 << 20);
  // A file that is already gone counts as deleted.
  if (Io::Unlink(path.c_str()) != 0 && errno != ENOENT) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    Fail("cannot delete", path, error);
  }
  if (fd < 0) return;
  if (!large) {
    ::close(fd);
    return;
  }
  // The name is gone now; dropping the last reference frees the pages and blocks, which for
  // hundreds of MiB takes tens of milliseconds, so a helper thread does it.
  std::thread([fd] { ::close(fd); }).detach();
}

// Moves a file, replacing the target. A rename is tried first, and only a move between file
// systems falls back to copying. Nothing is synced here.
void PlaceFile(const std::string& from, const std::string& to) {
  if (Io::Rename(from.c_str(), to.c_str()) == 0) return;
  int error = errno;
  // ENOENT can mean a missing source or a missing target folder; only the second is worth a retry,
  // and the check tells them apart.
  if (error == ENOENT && std::filesystem::exists(from)) {
    CreateParentFolders(to);
    if (Io::Rename(from.c_str(), to.c_str()) == 0) return;
    error = errno;
  }
  if (error != EXDEV) Fail("cannot move a file to", to, error);
  // Another file system: a copy under a temporary name, renamed over the target when whole.
  const std::string temp = TempNameBeside(to);
  CreateParentFolders(to);
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) Fail("cannot read", from, errno);
  // The copy gets mode 0644 less the umask, not the source's mode, whereas a plain rename keeps
  // the source's mode.
  const int out = Io::OpenForWrite(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    error = errno;
    ::close(in);
    Fail("cannot create", temp, error);
  }
  // Still holds EXDEV from the rename, which would otherwise pass for a copy error.
  error = 0;
  std::vector<char> buffer(1u << 20);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    // WriteAll returns the error, so a failed write leaves its cause in error and ends the loop
    // just as a failed read does.
    if ((error = Io::WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) != 0) break;
  }
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  if (error == 0 && Io::Rename(temp.c_str(), to.c_str()) != 0) error = errno;
  // The source is still whole at this point, so a failed copy loses nothing but the temporary
  // file.
  if (error != 0) {
    Io::Unlink(temp.c_str());
    Fail("cannot copy a file to", to, error);
  }
  // Comes last, when the complete copy already stands under the target name. The result is
  // ignored: if the delete fails, both files remain.
  Io::Unlink(from.c_str());
}

// Notes a file for Commit without opening it, plus its folder and the ones above up to root. For
// /data/app/a/b/f and root /data/app/ that is /data/app/a/b, /data/app/a and /data/app.
void SyncGroup::Add(const std::string& path, const std::string& root) {
  m_paths.push_back(path);
  std::string parent = std::filesystem::path(path).parent_path().string();
  if (parent.empty()) parent = ".";
  // root is not looked at again while the parent repeats.
  if (parent == m_lastParent) return;  // files of one folder come in runs; its chain is listed
  m_lastParent = parent;
  std::string top = root;
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  for (std::string at = parent;;) {
    // Chains share their upper folders, so the search keeps each folder to a single sync.
    if (std::find(m_folders.begin(), m_folders.end(), at) == m_folders.end()) m_folders.push_back(at);
    const std::size_t slash = at.rfind('/');
    // The length test ends the climb for a path outside root: /x/y/z with root /data lists /x/y/z
    // and /x/y, then stops because /x/y is shorter than /data.
    if (at == top || slash == std::string::npos || slash == 0 || at.size() <= top.size()) break;
    at.resize(slash);
  }
}

// Files are opened again by path, so they must still be where Add saw them. In return the group
// holds no descriptors in between, and at most eight of its files are open at once.
void SyncGroup::Commit() {
  std::vector<std::string> paths = std::move(m_paths);
  std::vector<std::string> folders = std::move(m_folders);
  m_paths.clear();
  m_folders.clear();
  // Without this, the next Add for the same folder would return early and the folder would be
  // missing from the new list.
  m_lastParent.clear();
  // Syncs issued together share the file system's journal commits, so several threads each wait
  // on a share of the files rather than one thread on each in turn.
  std::vector<int> errors(paths.size(), 0);
  const std::size_t threads = std::min<std::size_t>(8, paths.size());
  std::vector<std::thread> helpers;
  for (std::size_t t = 0; t < threads; ++t)
    helpers.emplace_back([&, t] {
      // With 10 files and 8 threads, thread 1 takes files 1 and 9. With no files there are no
      // threads, so the step is never 0.
      for (std::size_t i = t; i < paths.size(); i += threads) {
        // Syncing works on the file, not on the descriptor that wrote it, so a read-only one will
        // do.
        const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
          errors[i] = errno;
          continue;
        }
        if (Io::DataSync(fd) != 0) errors[i] = errno;
        ::close(fd);
      }
    });
  for (std::thread& helper : helpers) helper.join();
  // Every file has been tried by now; the first failure in the order of Add is thrown, and the
  // folders are then not synced.
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (errors[i] != 0) Fail("cannot sync", paths[i], errors[i]);
  for (const std::string& folder : folders) SyncFolder(folder);
}

// Also catches temporary files left by PlaceFile, which take their names from the same helper. A
// folder that cannot be listed is passed over without an error.
void RemoveAtomicWriteLeftovers(const std::string& folder, bool recursive) {
  constexpr std::string_view kMark = ".tmp-";
  constexpr std::size_t kDigits = 12;  // the random part WriteFileAtomic appends
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (recursive && it->is_directory(ec) && !it->is_symlink(ec)) {
      RemoveAtomicWriteLeftovers(it->path().string(), true);
      continue;
    }
    const std::string name = it->path().filename().string();
    // The mark and digits make 17 characters, so at least one more must come before them.
    if (name.size() <= kMark.size() + kDigits) continue;
    const std::size_t mark = name.size() - kDigits - kMark.size();
    if (name.compare(mark, kMark.size(), kMark) != 0) continue;
    // Capital hex digits do not match, which spares a file ending in .tmp-0123456789AB.
    if (name.find_first_not_of("0123456789abcdef", mark + kMark.size()) != std::string::npos) continue;
    Io::Unlink(it->path().c_str());
  }
}

void AppendToFile(const std::string& path, std::string_view data) {
  // O_APPEND puts each write at the current end, even when another process has the file open for
  // appending.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
  int fd = Io::OpenForWrite(path.c_str(), kFlags, 0600);
  if (fd < 0 && errno == ENOENT) {
    CreateParentFolders(path);
    fd = Io::OpenForWrite(path.c_str(), kFlags, 0600);
  }
  if (fd < 0) Fail("cannot open", path, errno);
  int error = Io::WriteAll(fd, data);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) Fail("cannot append to", path, error);
}

namespace {

// Lets unique_ptr free the handle on each return path of FetchUrl.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* out) noexcept {
  try {
    auto* body = static_cast<Bytes*>(out);
    body->insert(body->end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + size * count);
    return size * count;
  } catch (...) {
    return 0;  // nothing unwinds through libcurl: the fetch fails
  }
}

// Only texts that name their scheme: libcurl guesses http for "host:port/file", so a missing
// relative path would otherwise become a request.
bool NamesAFetchableScheme(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://", "file://"}) {
    if (url.size() < scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
    if (same) return true;
  }
  return false;
}

}  // namespace

// Blocks the caller. Errors are not told apart, and a body received in part is dropped with them.
std::optional<Bytes> FetchUrl(std::string_view url) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  if (!NamesAFetchableScheme(url)) return std::nullopt;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return std::nullopt;
  const std::string address(url);
  Bytes body;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "file,http,https");
  // Redirects may move between web addresses, never to a local file.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  // Ends a redirect loop after ten steps.
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM: safe on any thread
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBody);
  // CollectBody gets this pointer as out; body outlives the transfer, which runs entirely inside
  // curl_easy_perform.
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(c) != CURLE_OK) return std::nullopt;
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // file:// reports no status; a web reply must be 2xx (FAILONERROR only catches 400 and up).
  if (status != 0 && (status < 200 || status > 299)) return std::nullopt;
  return body;
}

}  // namespace quorvel::FileSystem
