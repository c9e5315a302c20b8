#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/fs/file_system.h"
#include "platform/fs/file_system_faults.h"

namespace quorvel::FileSystem {

namespace {
[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
  throw FileError(std::string(what) + " " + path + ": " + std::strerror(err));
}
}  // namespace

AppendOnlyFile::~AppendOnlyFile() { Close(); }

void AppendOnlyFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_path.clear();
  m_size = 0;
  m_appendsSinceCheck = 0;
}

void AppendOnlyFile::Sync() {
  if (m_fd < 0) return;
  if (Io::DataSync(m_fd) != 0) Fail("cannot sync", m_path, errno);
}

std::uint64_t AppendOnlyFile::Append(const std::string& path, std::string_view data) {
  if (m_fd >= 0 && m_path != path) Close();
  // A file removed behind our back (log folder deleted) gets a fresh one, so no line is lost.
  // Every syscall costs microseconds here, so the size is counted rather than asked for, and only
  // every kCheckEvery appends is the file checked for having been removed behind our back (then a
  // fresh one is opened).
  if (m_fd >= 0 && ++m_appendsSinceCheck >= kCheckEvery) {
    m_appendsSinceCheck = 0;
    struct stat st{};
    if (::fstat(m_fd, &st) != 0 || st.st_nlink == 0) {
      Close();
    } else {
      m_size = static_cast<std::uint64_t>(st.st_size);
    }
  }
  if (m_fd < 0) {
    Io::MakeParentFolders(path);  // a failure shows in the open
    m_fd = Io::OpenForWrite(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) Fail("cannot open", path, errno);
    struct stat st{};
    if (::fstat(m_fd, &st) != 0) {
      int err = errno;
      Close();
      Fail("cannot stat", path, err);
    }
    m_path = path;
    m_size = static_cast<std::uint64_t>(st.st_size);
  }
  if (const int error = Io::WriteAll(m_fd, data)) {
    Close();
    Fail("cannot write", path, error);
  }
  m_size += data.size();
  return m_size;
}

}  // namespace quorvel::FileSystem
