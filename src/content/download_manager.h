// DownLoadManager: fetches one file per call with HTTP GET and hands its bytes over in one piece.
// A resumable download appends every batch to a temporary file beside two small records, so a
// download cut off by the network or by the app closing (or killed) continues from the first
// missing byte. A body that arrives whole in its first batch is handed over from memory without
// touching the disk; files from 8 MiB on are hashed on a worker thread while they stream.
//
//   DownLoadManager::Singleton()->HttpDownLoad(url,
//       [](const std::string& url, Bytes bytes) { ... },                        // complete file
//       [](const std::string& url, const DownloadError& error) { ... },         // failed; partial data kept
//       [](std::int64_t done, std::int64_t total) { ... },                      // counts bytes already on disk
//       {.md5 = entry.md5}, /*bResume=*/true);
//
// Callers that keep the file on disk anyway (the content update) use HttpDownLoadToFile: the
// checked file is moved into place rather than read back, and the checks and moves run on a worker
// thread so the frame and the next transfers go on meanwhile.
//
//   downloads->HttpDownLoadToFile(url, destination, {.md5 = e.md5, .size = e.size, .sha256 = e.sha256},
//                                 {.onComplete = placed, .onFail = failed, .onProgress = progress});
//
// HttpPatchToFile fetches a patch the same way (resumable, checked) and applies it on the worker
// to the stored copy: the result is checked against the listed file and placed like a download.
//
//   downloads->HttpPatchToFile(patchUrl, {.source = stored, .patch = {...}, .result = {...}}, destination, handlers);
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

// What kind of failure ended a download, for callers whose prompt must not blame the network for a
// full or unwritable disk.
enum class DownLoadFailure : int {
  Transfer = 0,  // network, server answer, abort
  Storage = 1,   // the temporary file or a record could not be written (full disk, no permission)
  Checksum = 2,  // the complete file is not the one the checksum names
  Patch = 3,     // a patch did not give the listed file (damaged, for another file, the stored file
                 // changed): nothing was placed; the whole file is the way left
};

// Why a download failed, as its failure handler receives it.
struct DownloadError {
  DownLoadFailure kind{DownLoadFailure::Transfer};
  std::string cause{};   // the logged reason
  int httpStatus{0};     // the server's status when it answered with one that fails; 0 otherwise
};

// What a complete file must be. `md5` also names the file's version for resume; when the manager
// verifies checksums and it is not empty, the file must have that MD5. A `size` of 0 or more is the
// size the list declares: a body that runs past it is cut off there and fails, and so does a
// complete file of another size (checked even without an MD5). A non-empty `sha256` (hex, either
// case) must match as well.
struct DownloadExpectation {
  std::string md5{};
  std::int64_t size{-1};
  std::string sha256{};
};

// A patch to apply once it has downloaded: `source` is the stored file it turns into the listed
// one (`result`), `patch` what the patch file itself must be. A patch made on a decoded form of the
// file (the hot-fix cipher's plain bytes) comes with both ways: decode gives that form of the stored
// file, encode turns the result back (either may throw); the file is then patched in memory, at most
// 64 MiB. Without them the result streams to a temporary file: the memory is the patch's bound
// (BinaryPatch) and up to 16 MiB of hashing queue.
struct PatchJob {
  std::string source;
  DownloadExpectation patch{};
  DownloadExpectation result{};
  std::function<Bytes(ByteSpan)> decode{};
  std::function<Bytes(ByteSpan)> encode{};
};

// The temporary file of a resumable download and its two records. A URL's partial download is
// found again under its key alone (the URL's file name, suffix kept): two downloads whose keys are
// equal would share these files, so they must not run at once.
struct PartialDownload {
  std::string key;
  std::string tmpFilePath;            // the key in the temporary folder
  std::string downloadedLenFilePath;  // tmpFilePath followed by "DownloadedLen"
  std::string tottleLenFilePath;      // tmpFilePath followed by "TottleLen"

  // The key of url's partial download, without the paths.
  static std::string KeyOf(std::string_view url);
  static PartialDownload Of(std::string_view url);
};

class DownLoadManager : public IManager, public std::enable_shared_from_this<DownLoadManager> {
 public:
  using CompleteHandler = std::function<void(const std::string& url, Bytes bytes)>;
  using FailHandler = std::function<void(const std::string& url, const DownloadError& error)>;
  using ProgressHandler = std::function<void(std::int64_t downloaded, std::int64_t total)>;
  using FileCompleteHandler = std::function<void(const std::string& url)>;
  // The handlers of a download to a file; each may be absent.
  struct FileHandlers {
    FileCompleteHandler onComplete{};  // the checked file is in place
    FailHandler onFail{};
    ProgressHandler onProgress{};
  };

  // Registry lookup: the registered manager, or null.
  static DownLoadManager* Singleton();

  // Stores the log sink; returns the manager itself (which must be owned by a shared_ptr).
  std::shared_ptr<DownLoadManager> Init(std::shared_ptr<IDownLoadManagerLog> log);
  void UnInit() override {}

  // Starts a download whose complete file is handed to onComplete in memory, and returns its
  // request. Throws std::invalid_argument for a URL that ends in no file name (it would have no key);
  // every other failure reaches onFail, once, with its DownloadError.
  std::shared_ptr<HttpRequest> HttpDownLoad(const std::string& url, CompleteHandler onComplete, FailHandler onFail,
                                            ProgressHandler onProgress, const DownloadExpectation& expect, bool bResume);

  // A resumable download whose complete file is placed at `destination`, replacing what is there in
  // one step; onComplete runs on the main thread once it is. The placed file is written back but not
  // synced: a caller that records it syncs it first (FileSystem::SyncGroup). A file that fails a
  // check leaves what was at `destination` as it was.
  std::shared_ptr<HttpRequest> HttpDownLoadToFile(const std::string& url, const std::string& destination,
                                                  const DownloadExpectation& expect, FileHandlers handlers);

  // A resumable download of the patch at patchUrl, applied on a worker thread to job.source; once
  // the result is the listed file it replaces what is at `destination`, as HttpDownLoadToFile
  // places a file, and onComplete runs. A patch that is not the listed one, does not apply or gives
  // another file fails with DownLoadFailure::Patch (logged), with nothing placed; transfer and
  // storage failures as for any download (a partial patch stays for the next attempt).
  std::shared_ptr<HttpRequest> HttpPatchToFile(const std::string& patchUrl, PatchJob job, const std::string& destination,
                                               FileHandlers handlers);

  // True when a usable partial file exists (same checksum, something on disk, a known total);
  // otherwise the partial file and its records are deleted.
  bool PreparePreDownLoad(const std::string& tmpFilePath, const std::string& downloadedLenFilePath,
                          const std::string& tottleLenFilePath, const std::string& fileMD5, PreDownLoadInfo& info);
  bool PreparePreDownLoad(const PartialDownload& partial, const std::string& fileMD5, PreDownLoadInfo& info) {
    return PreparePreDownLoad(partial.tmpFilePath, partial.downloadedLenFilePath, partial.tottleLenFilePath, fileMD5, info);
  }

  // Deletes url's partial download (the temporary file and its records), if there is one.
  static void DropPartial(const std::string& url);
  // Bytes of a usable partial copy of url's file at version fileMD5 (0: none). Reads only.
  std::int64_t BytesOnDisk(const std::string& url, const std::string& fileMD5) const;
  // Resumable downloads that started again from 0 because the server ignored their Range request.
  int restartCount() const { return mRestartCount; }

  // Aborts a download that has not delivered its first response yet.
  bool AbortDownLoad(const std::string& url);
  void Clear() { mDownLoading.clear(); }
  std::size_t downloadingCount() const { return mDownLoading.size(); }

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
  class Sink;
  class MemorySink;
  class FileSink;
  class PatchSink;
  std::shared_ptr<Task> NewTask(const std::string& url, std::unique_ptr<Sink> sink, FailHandler onFail,
                                ProgressHandler onProgress, const DownloadExpectation& expect, bool bResume);
  std::shared_ptr<HttpRequest> Start(const std::shared_ptr<Task>& task);
  void Forget(const std::string& url);

  std::shared_ptr<IDownLoadManagerLog> downLoadLog;
  std::map<std::string, std::shared_ptr<HttpRequest>> mDownLoading;
  int mRestartCount{0};
  bool mLeftoversSwept{false};  // the temporary folder was cleared of dead processes' half-writes
  std::shared_ptr<BackgroundWorker> mWorker{std::make_shared<BackgroundWorker>()};  // HttpDownLoadToFile's checks
};

}  // namespace quorvel
