/*
 * Writes, reads, appends to and deletes files through POSIX calls, and fetches URLs into memory
 * with libcurl. A whole-file write goes to a randomly named temporary file beside the target,
 * which is then renamed over it; the durable form syncs the data before the rename and the folder
 * after it. SyncGroup spreads that waiting over a batch: Write puts a file in place and keeps its
 * descriptor, and Commit waits for the data first and the folders last. File errors are thrown as
 * FileError with the errno text, while a missing file or a failed fetch gives nullopt.
 */
#include "platform/file_system.h"

#include "platform/file_system_faults.h"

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

// The error names the folder, not the file: for a/b/c.txt it speaks of a/b.
void CreateParentFolders(const std::string& path) {
  if (const int error = Io::MakeParentFolders(path))
    Fail("cannot create folder", std::filesystem::path(path).parent_path().string(), error);
}

void WriteThroughTemp(const std::string& path, std::string_view data, bool durable);

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view data) { WriteThroughTemp(path, data, false); }

// The new name is an entry in the folder, so syncing the file alone would not keep it over a power
// cut. When SyncFolder throws, the new content already stands under path.
void WriteFileDurable(const std::string& path, std::string_view data) {
  WriteThroughTemp(path, data, true);
  const std::string parent = std::filesystem::path(path).parent_path().string();
  // A bare name such as state.json has an empty parent, which open cannot take; the file lives in
  // the current folder.
  SyncFolder(parent.empty() ? "." : parent);
}

// Finds out by creating, writing and deleting a real file, since permission bits alone do not show
// a read-only mount.
void ProbeWritableFolder(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) Fail("cannot use folder", folder, errno);
  if (!S_ISDIR(info.st_mode)) Fail("cannot use folder", folder, ENOTDIR);
  const std::string probe = folder + "/.probe-" + Crypto::ToHex(Crypto::RandomBytes(6), false);
  const int fd = Io::OpenForWrite(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot write into folder", folder, errno);
  const int error = Io::WriteAll(fd, "1");
  ::close(fd);
  // Deleted before the write's error is thrown, so a failed probe does not stay in the folder.
  Io::Unlink(probe.c_str());
  if (error != 0) Fail("cannot write into folder", folder, error);
}

// Works for a path that does not exist yet by climbing to the nearest folder that does: with only
// /data present, /data/new/file is measured at /data.
std::optional<std::uint64_t> FreeSpace(const std::string& path) {
  std::filesystem::path at(path);
  std::error_code ec;
  while (!at.empty() && !std::filesystem::exists(at, ec)) {
    // The root is its own parent, so without this stop the loop would not end when even the root
    // cannot be looked up.
    if (at == at.parent_path()) break;
    at = at.parent_path();
  }
  struct statvfs info {};
  if (at.empty() || ::statvfs(at.c_str(), &info) != 0) return std::nullopt;
  // f_bavail counts in units of f_frsize, so 1000 blocks of 4096 bytes give 4096000. The cast
  // comes first to multiply in 64 bits.
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open folder", folder, errno);
  // Taken before close, which may set errno itself.
  const int error = Io::Fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (error != 0) Fail("cannot sync folder", folder, error);
}

namespace {
// The target is untouched until the rename, so a failure before it costs only the temporary file.
// That file sits in the same folder because rename cannot cross file systems.
void WriteThroughTemp(const std::string& path, std::string_view data, bool durable) {
  CreateParentFolders(path);
  // RemoveAtomicWriteLeftovers looks for exactly this ending, the mark and twelve hex digits from
  // six bytes; change both together.
  const std::string temp = path + ".tmp-" + Crypto::ToHex(Crypto::RandomBytes(6), false);
  const int fd = Io::OpenForWrite(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);  // private data
  if (fd < 0) Fail("cannot create", temp, errno);
  int error = Io::WriteAll(fd, data);
  // Must come before the rename: otherwise a power cut could leave the new name on data that never
  // reached the disk.
  if (durable && error == 0 && Io::DataSync(fd) != 0) error = errno;
  // close can report a delayed write error; an earlier error takes precedence.
  if (::close(fd) != 0 && error == 0) error = errno;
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
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) Fail("cannot read", path, errno);
  // A folder can be opened read-only, so this check is what turns it away.
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  // Taken once: bytes appended after this point are not read.
  const auto size = static_cast<std::size_t>(info.st_size);
  // Large files are handled in slices by several threads: first-touch page faults and copying out
  // of the page cache each run at one core's speed per thread.
  constexpr std::size_t kSliceMinimum = 32u << 20;
  // 100 MiB gives 3 slices, 200 MiB would give 6 and is held to 4, and below 64 MiB there is one
  // slice and no helper thread.
  const std::size_t slices = std::clamp<std::size_t>(size / kSliceMinimum, 1, 4);
  const auto sliceBegin = [&](std::size_t k) { return size / slices * k; };
  // The last slice takes the remainder of the division: 10 bytes in 3 slices would split as 3, 3
  // and 4.
  const auto sliceEnd = [&](std::size_t k) { return k + 1 == slices ? size : size / slices * (k + 1); };
  // Slice 0 runs on the calling thread. The work must not throw, because an exception leaving a
  // helper thread ends the process; the reads below record their errors instead.
  const auto inParallel = [&](const std::function<void(std::size_t)>& work) {
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < slices; ++k) helpers.emplace_back(work, k);
    work(0);
    for (std::thread& helper : helpers) helper.join();
  };
  Bytes bytes;
  bytes.reserve(size);
  constexpr std::uintptr_t kHugePage = 2u << 20;
  if (size >= 4 * kHugePage) {
    // Only whole huge pages inside the allocation; the advice is a hint, so its result is ignored.
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    // Rounds the start up while the next line rounds the end down: a start 1 MiB past a 2 MiB
    // boundary moves forward by 1 MiB.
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
      const std::uintptr_t from = (base + sliceBegin(k) + page - 1) & ~(page - 1);
      const std::uintptr_t to = (base + sliceEnd(k)) & ~(page - 1);
      if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
  }
#endif
  bytes.resize(size);
  std::vector<std::size_t> got(slices, 0);
  std::vector<int> errors(slices, 0);
  inParallel([&](std::size_t k) {
    const std::size_t begin = sliceBegin(k), end = sliceEnd(k);
    std::size_t at = begin;
    while (at < end) {
      // pread takes its own offset, so the threads can share one descriptor without moving a
      // common file position.
      const ssize_t n = ::pread(fd, bytes.data() + at, end - at, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) errors[k] = errno;
      if (n <= 0) break;  // an error, or the file shrank meanwhile
      at += static_cast<std::size_t>(n);
    }
    got[k] = at - begin;
  });
  std::size_t done = 0;
  // Only an unbroken run from the start counts. If a 64 MiB file shrinks to 20 MiB before the
  // reads, slice 0 brings 20 MiB, the loop stops there and the zeroed tail is cut off.
  for (std::size_t k = 0; k < slices; ++k) {
    if (errors[k] != 0) Fail("cannot read", path, errors[k]);
    done += got[k];
    if (got[k] != sliceEnd(k) - sliceBegin(k)) break;  // short: the file ends here
  }
  bytes.resize(done);
  return bytes;
}

void RemoveFile(const std::string& path) {
  // Holds a reference so that the unlink drops only the name. A failed open is no error here,
  // since deleting needs rights on the folder rather than on the file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  const bool large = fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size >= (8 << 20);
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

// Closes without syncing: files written but not committed stay under their names, with no promise
// that they survive a power cut.
SyncGroup::~SyncGroup() {
  for (const int fd : m_fds) ::close(fd);
}

// The file is visible under its name on return, but durable only once Commit has returned.
void SyncGroup::Write(const std::string& path, std::string_view data) {
  // Folders made here are new names in their own parents, which must be synced as well.
  std::vector<std::string> created;
  std::error_code ec;
  // Has to run before the folders are made, while the missing ones can still be told apart. With
  // only /a present, /a/b/c/f lists /a/b and /a; /a/b/c itself is added at the end.
  for (std::filesystem::path at = std::filesystem::path(path).parent_path();
       !at.empty() && at != at.parent_path() && !std::filesystem::exists(at, ec); at = at.parent_path())
    created.push_back(at.parent_path().string());
  CreateParentFolders(path);
  for (std::string& folder : created)
    if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end()) m_folders.push_back(std::move(folder));
  const std::string temp = path + ".tmp-" + Crypto::ToHex(Crypto::RandomBytes(6), false);
  const int fd = Io::OpenForWrite(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot create", temp, errno);
  int error = Io::WriteAll(fd, data);
  // Starts the write-back without waiting for it; Commit waits.
  if (error == 0 && !data.empty()) Io::StartWriteBack(fd);
  // The descriptor follows the file, not its name, so Commit can still sync it after the rename.
  if (error == 0 && Io::Rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    Io::Unlink(temp.c_str());
    Fail("cannot write", path, error);
  }
  // m_fds and m_paths run in parallel: Commit uses the path at the same index to name the file
  // that failed.
  m_fds.push_back(fd);
  m_paths.push_back(path);
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end()) m_folders.push_back(std::move(folder));
}

void SyncGroup::Commit() {
  // The group gives up its lists first, so it is empty even if a sync fails, and the destructor
  // cannot close the same descriptors again.
  std::vector<int> fds = std::move(m_fds);
  std::vector<std::string> paths = std::move(m_paths);
  std::vector<std::string> folders = std::move(m_folders);
  m_fds.clear();
  m_paths.clear();
  m_folders.clear();
  // Syncs issued together share the file system's journal commits, so several threads each wait
  // on a share of the files rather than one thread on each in turn.
  std::vector<int> errors(fds.size(), 0);
  const std::size_t threads = std::min<std::size_t>(8, fds.size());
  std::vector<std::thread> helpers;
  for (std::size_t t = 0; t < threads; ++t)
    helpers.emplace_back([&, t] {
      // Thread t takes every threads-th file: with 20 files and 8 threads, thread 3 syncs 3, 11
      // and 19. No two threads write the same errors element, so no lock is needed.
      for (std::size_t i = t; i < fds.size(); i += threads)
        if (Io::DataSync(fds[i]) != 0) errors[i] = errno;
    });
  for (std::thread& helper : helpers) helper.join();
  // Closed before an error is thrown, as these locals are now the only record of the descriptors.
  for (const int fd : fds) ::close(fd);
  for (std::size_t i = 0; i < fds.size(); ++i)
    if (errors[i] != 0) Fail("cannot sync", paths[i], errors[i]);
  // Reached only when the data of the whole batch is synced.
  for (const std::string& folder : folders) SyncFolder(folder);
}

void RemoveAtomicWriteLeftovers(const std::string& folder, bool recursive) {
  constexpr std::string_view kMark = ".tmp-";
  constexpr std::size_t kDigits = 12;  // the random part WriteFileAtomic appends
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // Links to folders are not followed, which keeps the walk inside the tree and free of loops.
    if (recursive && it->is_directory(ec) && !it->is_symlink(ec)) {
      RemoveAtomicWriteLeftovers(it->path().string(), true);
      continue;
    }
    const std::string name = it->path().filename().string();
    if (name.size() <= kMark.size() + kDigits) continue;
    // For game.json.tmp-0123456789ab, 26 characters long, the mark is expected at 26 - 12 - 5 = 9.
    const std::size_t mark = name.size() - kDigits - kMark.size();
    if (name.compare(mark, kMark.size(), kMark) != 0) continue;
    if (name.find_first_not_of("0123456789abcdef", mark + kMark.size()) != std::string::npos) continue;
    Io::Unlink(it->path().c_str());
  }
}

void AppendToFile(const std::string& path, std::string_view data) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
  int fd = Io::OpenForWrite(path.c_str(), kFlags, 0600);
  // With O_CREAT this error points to a missing folder, so folders are made only when needed and
  // the usual append skips that work.
  if (fd < 0 && errno == ENOENT) {
    CreateParentFolders(path);
    fd = Io::OpenForWrite(path.c_str(), kFlags, 0600);
  }
  if (fd < 0) Fail("cannot open", path, errno);
  // Nothing is undone on failure: bytes already appended stay in the file.
  int error = Io::WriteAll(fd, data);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) Fail("cannot append to", path, error);
}

namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// libcurl aborts the transfer when the returned count differs from the bytes it handed over, which
// is how the 0 below stops it.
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
    // Keeps url[i] below within the text.
    if (url.size() < scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
    if (same) return true;
  }
  return false;
}

}  // namespace

std::optional<Bytes> FetchUrl(std::string_view url) {
  static std::once_flag initialised;
  // The global set-up must happen once per process; concurrent first callers wait here until it is
  // done.
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  if (!NamesAFetchableScheme(url)) return std::nullopt;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return std::nullopt;
  // A string_view need not end in a zero byte, which libcurl expects of the URL.
  const std::string address(url);
  Bytes body;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "file,http,https");
  // Redirects may move between web addresses, never to a local file.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  // Covers the whole transfer, connecting and redirects included.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM: safe on any thread
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(c) != CURLE_OK) return std::nullopt;
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // file:// reports no status; a web reply must be 2xx (FAILONERROR only catches 400 and up).
  if (status != 0 && (status < 200 || status > 299)) return std::nullopt;
  return body;
}

}  // namespace quorvel::FileSystem
