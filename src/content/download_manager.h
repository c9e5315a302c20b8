// DownLoadManager: fetches one file per call with HTTP GET and hands its bytes over in one piece.
// A resumable download appends every batch to a temporary file beside two small records, so a
// download cut off by the network or by the app closing (or killed) continues from the first
// missing byte. A body that arrives whole in its first batch is handed over from memory without
// touching the disk; files from 8 MiB on are hashed on a worker thread while they stream.
//
//   DownLoadManager::Singleton()->HttpDownLoad(url,
//       [](const std::string& url, Bytes bytes) { ... },      // complete file
//       [](const std::string& url) { ... },                   // failed; partial data kept
//       [](std::int64_t done, std::int64_t total) { ... },    // counts bytes already on disk
//       entry.md5, /*bResume=*/true);
//
// Callers that keep the file on disk anyway (the content update) use HttpDownLoadToFile: the
// checked file is moved into place rather than read back, and the checks and moves run on a worker
// thread so the frame and the next transfers go on meanwhile.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "content/i_download_manager_log.h"
#include "content/pre_download_info.h"
#include "core/i_manager.h"
#include "engine/background_worker.h"
#include "platform/http/http.h"

namespace quorvel {

// Why the latest download failed, for callers whose prompt must not blame the network for a full
// or unwritable disk.
enum class DownLoadFailure : int {
  Transfer = 0,  // network, server answer, abort
  Storage = 1,   // the temporary file or a record could not be written (full disk, no permission)
  Checksum = 2,  // the complete file is not the one the checksum names
};

class DownLoadManager : public IManager, public std::enable_shared_from_this<DownLoadManager> {
 public:
  using CompleteHandler = std::function<void(const std::string& url, Bytes bytes)>;
  using FailHandler = std::function<void(const std::string& url)>;
  using ProgressHandler = std::function<void(std::int64_t downloaded, std::int64_t total)>;
  using FileCompleteHandler = std::function<void(const std::string& url)>;

  // Registry lookup: the registered manager, or null.
  static DownLoadManager* Singleton();

  // Stores the log sink; returns the manager itself (which must be owned by a shared_ptr).
  std::shared_ptr<DownLoadManager> Init(std::shared_ptr<IDownLoadManagerLog> log);
  void UnInit() override {}

  // Starts a download and returns its request. `fileMD5` names the file's version for resume, and
  // when verifyChecksum is on and it is not empty, the complete file must have that MD5. A
  // `fileSize` of 0 or more is the size the list declares: a body that runs past it is cut off
  // there and fails, and so does a complete file of another size (checked even without an MD5).
  std::shared_ptr<HttpRequest> HttpDownLoad(const std::string& url, CompleteHandler onComplete, FailHandler onFail,
                                            ProgressHandler onProgress, const std::string& fileMD5, bool bResume,
                                            std::int64_t fileSize = -1);

  // A resumable download whose complete file is placed at `destination`, replacing what is there in
  // one step; onComplete runs on the main thread once it is. Besides the MD5 and the size as for
  // HttpDownLoad, a non-empty `fileSha256` (hex) must match. The placed file is written back but not
  // synced: a caller that records it syncs it first (FileSystem::SyncGroup). A file that fails a
  // check leaves what was at `destination` as it was.
  std::shared_ptr<HttpRequest> HttpDownLoadToFile(const std::string& url, const std::string& destination,
                                                  FileCompleteHandler onComplete, FailHandler onFail,
                                                  ProgressHandler onProgress, const std::string& fileMD5,
                                                  std::int64_t fileSize, const std::string& fileSha256 = {});

  // True when a usable partial file exists (same checksum, something on disk, a known total);
  // otherwise the partial file and its records are deleted.
  bool PreparePreDownLoad(const std::string& tmpFilePath, const std::string& downloadedLenFilePath,
                          const std::string& tottleLenFilePath, const std::string& fileMD5, PreDownLoadInfo& info);

  // Bytes of a usable partial copy of url's file at version fileMD5 (0: none). Reads only.
  std::int64_t BytesOnDisk(const std::string& url, const std::string& fileMD5) const;
  // Resumable downloads that started again from 0 because the server ignored their Range request.
  int restartCount() const { return mRestartCount; }

  // Aborts a download that has not delivered its first response yet.
  bool AbortDownLoad(const std::string& url);
  void Clear() { mDownLoading.clear(); }
  std::size_t downloadingCount() const { return mDownLoading.size(); }
  // The kind of the latest failure reported to a failure handler (read it inside the handler).
  DownLoadFailure lastFailure() const { return *mLastFailure; }

  // Whether a complete file is checked against its checksum (on by default; turn off for servers
  // whose checksum text is not the file's MD5).
  bool verifyChecksum{true};
  // A download without a declared size (the resource list itself) stops past this many bytes: an
  // endless body must not fill the disk.
  std::int64_t maxUndeclaredBytes{64 << 20};
  // Downloads are not bounded in length (a slow link is not a dead one): one fails when no byte
  // arrived for this long. Zero falls back to the HTTP client's request time-out.
  std::chrono::seconds lowSpeedTime{15};
  // A connection that is not up by then is given up (a lost SYN is resent after 1 and 3 s).
  std::chrono::milliseconds connectTimeout{10'000};

 private:
  struct Task;
  std::shared_ptr<Task> NewTask(const std::string& url, FailHandler onFail, ProgressHandler onProgress,
                                const std::string& fileMD5, bool bResume, std::int64_t fileSize);
  std::shared_ptr<HttpRequest> Start(const std::shared_ptr<Task>& task);
  void Forget(const std::string& url);

  std::shared_ptr<IDownLoadManagerLog> downLoadLog;
  std::map<std::string, std::shared_ptr<HttpRequest>> mDownLoading;
  std::shared_ptr<DownLoadFailure> mLastFailure{std::make_shared<DownLoadFailure>(DownLoadFailure::Transfer)};
  int mRestartCount{0};
  bool mLeftoversSwept{false};  // the temporary folder was cleared of dead processes' half-writes
  std::shared_ptr<BackgroundWorker> mWorker{std::make_shared<BackgroundWorker>()};  // HttpDownLoadToFile's checks
};

}  // namespace quorvel
