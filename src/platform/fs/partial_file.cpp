/*
 * Keeps one descriptor positioned at the end of a partial file, so each append continues where the
 * last one stopped. Open brings the file to the wanted length and stores the descriptor only when
 * every step worked; after a failure the object is closed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/file_system.h"
#include "platform/fs/file_system_faults.h"

namespace quorvel::FileSystem {

namespace {
[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
  throw FileError(std::string(what) + " " + path + ": " + std::strerror(err));
}
}  // namespace

PartialFile::~PartialFile() { Close(); }

void PartialFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_path.clear();
  m_size = 0;
}

void PartialFile::Open(const std::string& path, std::uint64_t keep) {
  Close();
  constexpr int kFlags = O_WRONLY | O_CREAT | O_CLOEXEC;
  int fd = Io::OpenForWrite(path.c_str(), kFlags, 0600);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    if (const int error = Io::MakeParentFolders(path)) Fail("cannot create the folder of", path, error);
    fd = Io::OpenForWrite(path.c_str(), kFlags, 0600);
  }
  if (fd < 0) Fail("cannot open", path, errno);
  struct stat st {};
  int error = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (error == 0 && static_cast<std::uint64_t>(st.st_size) < keep) error = ERANGE;  // the record counts bytes it lacks
  // With keep at 100, a file of 130 bytes is cut to 100 and one of exactly 100 is not truncated.
  if (error == 0 && static_cast<std::uint64_t>(st.st_size) > keep && Io::Truncate(fd, static_cast<off_t>(keep)) != 0)
    error = errno;
  // The open leaves the position at 0 without O_APPEND, so appends would overwrite the start
  // without this seek.
  if (error == 0 && ::lseek(fd, static_cast<off_t>(keep), SEEK_SET) < 0) error = errno;
  if (error != 0) {
    ::close(fd);
    Fail("cannot open", path, error);
  }
  m_fd = fd;
  m_path = path;
  m_size = keep;
}

void PartialFile::Append(std::string_view data) {
  if (m_fd < 0) throw FileError("a partial file was written before it was opened");
  if (const int error = Io::WriteAll(m_fd, data)) Fail("cannot write", m_path, error);
  // Moves only after the whole write, so it counts complete appends.
  m_size += data.size();
}

}  // namespace quorvel::FileSystem
