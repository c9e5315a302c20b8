// The system calls by which the file layer changes the disk. Every change that file_system.cpp,
// append_only_file.cpp and partial_file.cpp make goes through one of these, so the test-only
// hooks declared in file_system.h (a failing operation, a kill, a power cut) can land before any
// of them. Internal to src/platform/: code above it uses file_system.h. A new function of the
// layer that writes, syncs, renames or removes uses these instead of the raw calls and is covered
// with no more work.
//
//   const int fd = Io::OpenForWrite(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
//   if (fd < 0) Fail("cannot create", temp, errno);
//   int error = Io::WriteAll(fd, data);
//   if (error == 0 && Io::DataSync(fd) != 0) error = errno;
//
// Each call is one counted operation. A call that an injected fault stands in for fails with that
// error and makes no change; a kill ends the process (_exit, no destructors) before the change; a
// power cut first puts the disk back to what it would hold after losing power, then ends the process.
//
// The power-cut model (on only once a test calls TrackDurability or InjectPowerLoss) is the usual
// POSIX worst case, kept in memory for the files and folders this layer touches:
//  - A file's data is durable as of its last DataSync/Fsync through these calls, or else as it was
//    when this layer first touched it in this run (tests make that state durable before they start).
//    A cut puts every file written since back to that content: appended bytes go, a new file whose
//    data was never synced is left empty.
//  - A name created, renamed or removed in a folder (files and folders made by MakeFolder alike) is
//    durable only once that folder is synced with Fsync. A cut undoes the rest: a file or folder
//    that a name gained is removed, the name a rename moved away comes back with its durable
//    content, and a name a rename or unlink replaced gets back the file it held before.
//  - With namesReachDisk, the cut instead keeps every name change (as when the file system's own
//    journal commit has carried the names but not yet the data) and drops only unsynced data.
// Not covered, left on disk as they are: writes made outside this layer (std::ofstream, the C
// library, std::filesystem);
// files renamed or rewritten behind the layer's back after it touched them; metadata other than
// names and content (modes, times); a torn write inside one operation (each call is all or nothing);
// and name changes that a journal commit makes durable in a different order.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace quorvel::FileSystem::Io {

// open(2) of a file for writing (creating it with O_CREAT); the fd, or -1 with errno set.
int OpenForWrite(const char* path, int flags, mode_t mode);
// Writes all of `data`; 0, or the errno of the failure.
int WriteAll(int fd, std::string_view data);
// Starts the write-back of the file's data without waiting (sync_file_range); 0 or -1 with errno.
int StartWriteBack(int fd);
// fdatasync(2) of a file; 0 or -1 with errno.
int DataSync(int fd);
// fsync(2) of a file or of an open folder (which makes the folder's names durable); 0 or -1 with errno.
int Fsync(int fd);
// ftruncate(2) of a file open for writing; 0 or -1 with errno.
int Truncate(int fd, off_t length);
// rename(2); 0 or -1 with errno.
int Rename(const char* from, const char* to);
// unlink(2); 0 or -1 with errno.
int Unlink(const char* path);
// mkdir(2); 0 or -1 with errno.
int MakeFolder(const char* path, mode_t mode);
// The missing folders above `path`, made top-down with MakeFolder; 0, or the errno of the failure.
int MakeParentFolders(const std::string& path);

}  // namespace quorvel::FileSystem::Io
