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
  CloseDescriptor();
  m_path.clear();
}

void AppendOnlyFile::CloseDescriptor() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_size = 0;
  m_appendsSinceCheck = 0;
}

void AppendOnlyFile::Sync() {
  if (m_fd < 0) return;
  if (Io::DataSync(m_fd) != 0) Fail("cannot sync", m_path, errno);
}

std::uint64_t AppendOnlyFile::Append(const std::string& path, std::string_view data) {
  if (m_fd >= 0 && m_path != path) Close();
  if (m_fd < 0) m_path = path;
  return Append(data);
}

std::uint64_t AppendOnlyFile::Append(std::string_view data) {
  if (m_path.empty()) throw FileError("append to a file not opened");
  // Every syscall costs microseconds here, so the size is counted rather than asked for, and only
  // every kCheckEvery appends is the file checked for having been removed behind our back (log
  // folder deleted); then a fresh one is opened, so no line is lost.
  if (m_fd >= 0 && ++m_appendsSinceCheck >= kCheckEvery) {
    m_appendsSinceCheck = 0;
    struct stat st{};
    if (::fstat(m_fd, &st) != 0 || st.st_nlink == 0) {
      CloseDescriptor();
    } else {
      m_size = static_cast<std::uint64_t>(st.st_size);
    }
  }
  if (m_fd < 0) {
    Io::MakeParentFolders(m_path);  // a failure shows in the open
    m_fd = Io::OpenForWrite(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) FailAndClose("cannot open", errno);
    struct stat st{};
    if (::fstat(m_fd, &st) != 0) FailAndClose("cannot stat", errno);
    m_size = static_cast<std::uint64_t>(st.st_size);
  }
  if (const int error = Io::WriteAll(m_fd, data)) FailAndClose("cannot write", error);
  m_size += data.size();
  return m_size;
}

void AppendOnlyFile::FailAndClose(const char* what, int err) {
  const std::string path = m_path;
  Close();
  Fail(what, path, err);
}

}  // namespace quorvel::FileSystem
