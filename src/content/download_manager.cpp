#include "content/download_manager.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "util/file_utils.h"
#include "util/path_utils.h"
#include "core/manager_center.h"
#include "logging/log_utils.h"
#include "platform/crypto/crypto.h"
#include "platform/fs/file_system.h"
#include "engine/main_thread_dispatcher.h"
#include "content/parallel_md5.h"
#include "util/string_utils.h"

namespace fs = std::filesystem;

namespace quorvel {

namespace {
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The first byte of a "Content-Range: bytes first-last/total" answer, or -1.
std::int64_t ContentRangeStart(const HttpResponse& response) {
  const std::string value = response.headers().Get("content-range");
  const std::size_t unit = value.find("bytes ");
  if (unit == std::string::npos) return -1;
  std::int64_t first = 0;
  std::size_t i = unit + 6;
  if (i >= value.size() || !std::isdigit(static_cast<unsigned char>(value[i]))) return -1;
  for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
    if (first > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return -1;  // beyond any file
    first = first * 10 + (value[i] - '0');
  }
  return first;
}

// The one way this manager deletes its temporary files and records. A failed removal is not the
// download's failure: the fast path frees large files off the main thread, the slow one retries.
void RemoveQuietly(const std::string& path) {
  try {
    FileSystem::RemoveFile(path);
  } catch (const std::exception&) {
    std::error_code ec;
    fs::remove(path, ec);
  }
}

// What the records beside a partial file say, or nullopt when they name another version of the file
// than fileMD5. Throws when they cannot be read. The bytes on disk are capped at what the file
// holds: the record is renamed into place but the file's data is not synced, so after a power cut
// it can count bytes the file lost.
std::optional<PreDownLoadInfo> ReadRecords(const std::string& tmpFilePath, const std::string& downloadedLenFilePath,
                                           const std::string& tottleLenFilePath, const std::string& fileMD5) {
  const auto total = StringUtils::StringSplit(FileUtils::ReadAllText(tottleLenFilePath), "\n");
  if (total[0].empty() || Upper(total[0]) != Upper(fileMD5)) return std::nullopt;
  PreDownLoadInfo info;
  info.tottleValue = total.size() < 2 || total[1].empty() ? 0 : StringUtils::StringToInt(total[1]);
  const std::string downloaded = FileUtils::ReadAllText(downloadedLenFilePath);
  info.preValue = downloaded.empty() ? 0 : StringUtils::StringToInt(downloaded);
  std::error_code sizeError;
  const std::uintmax_t held = fs::file_size(tmpFilePath, sizeError);
  if (!sizeError && held < static_cast<std::uintmax_t>(std::max(info.preValue, 0)))
    info.preValue = static_cast<std::int32_t>(held);
  info.preBeginValue = info.preValue;
  return info;
}

// Files from this size on are hashed on a worker thread while the next batches arrive; below it a
// thread costs more than it saves.
constexpr std::int64_t kParallelHashBytes = 8 << 20;
}  // namespace

// One download in flight: what it was asked for, where its bytes go, and how far it got.
struct DownLoadManager::Task : std::enable_shared_from_this<Task> {
  std::string url;
  std::string fileMD5;
  bool bResume{false};
  bool hasPre{false};
  PreDownLoadInfo info;
  std::string tmpFilePath, downloadedLenFilePath, tottleLenFilePath;
  CompleteHandler onComplete;
  FileCompleteHandler onFileComplete;
  std::string destination;  // HttpDownLoadToFile: where the checked file goes
  std::string sha256;       // and the SHA-256 it must have (lower-case hex), or empty
  std::weak_ptr<BackgroundWorker> worker;
  FailHandler onFail;
  ProgressHandler onProgress;
  std::function<void()> onRestart;
  std::shared_ptr<IDownLoadManagerLog> log;
  std::shared_ptr<DownLoadFailure> lastFailure;
  bool verify{false};
  std::int64_t expectedSize{-1};  // the list's size for this file; -1: not known
  std::int64_t sizeLimit{0};      // without a declared size, the most this download may hold

  // Made with the first batch written to disk: most content files come in one batch and never are.
  std::unique_ptr<std::ofstream> out;
  std::unique_ptr<Md5> md5;
  Md5& Digest() {
    if (!md5) md5 = std::make_unique<Md5>();
    return *md5;
  }
  void CloseFile() {
    if (out) out->close();
  }
  std::unique_ptr<ParallelMd5> parallelMd5;  // large files
  bool writing{false};  // the first batch set the file up
  std::int64_t onDisk{0};  // length of the temporary file
  bool done{false};

  void Fail(std::string_view reason, DownLoadFailure kind = DownLoadFailure::Transfer) {
    done = true;
    CloseFile();
    parallelMd5.reset();
    if (!reason.empty()) LogUtils::LogError(StringUtils::LinkText(reason, " (", UrlForLog(url), ")"));
    if (lastFailure) *lastFailure = kind;
    if (log) log->LogDownloadFail(url);
    if (onFail) onFail(url);
  }

  void Discard() {
    CloseFile();
    RemoveQuietly(tmpFilePath);
    RemoveQuietly(downloadedLenFilePath);
    RemoveQuietly(tottleLenFilePath);
  }

  // Sets the temporary file up for the first batch of a response. False when the download failed.
  bool BeginWriting(const HttpResponse& response) {
    if (hasPre) {
      const std::int64_t start = response.statusCode() == 206 ? ContentRangeStart(response) : 0;
      if (response.statusCode() != 206 || start != info.preValue) {
        // The server did not continue where the partial file ends: appending would corrupt it.
        Discard();
        info.Clear();
        hasPre = false;
        if (start != 0) {
          Fail("download failed: the server answered a range that does not start at 0 or at the bytes on disk");
          return false;
        }
        LogUtils::LogWarning(StringUtils::LinkText("server ignored Range, downloading from the start: ", url));
        if (onRestart) onRestart();
      }
    }
    if (bResume && !fs::exists(tottleLenFilePath)) {
      const std::string length = response.headers().Get("content-length");
      FileSystem::WriteFileAtomic(tottleLenFilePath, StringUtils::LinkText(fileMD5, "\n", length));
      info.tottleValue = StringUtils::StringToInt(length);
    }
    fs::create_directories(fs::path(tmpFilePath).parent_path());
    if (verify && info.preValue + response.contentLength() >= kParallelHashBytes)
      parallelMd5 = std::make_unique<ParallelMd5>();
    if (bResume) {
      if (!fs::exists(tmpFilePath)) std::ofstream(tmpFilePath, std::ios::binary).close();
      // Bytes past the recorded length (written before a kill, not yet recorded) are dropped. Only
      // then: a truncated file makes ext4 flush all of it at close, hundreds of ms for a large one.
      std::error_code sizeError;
      if (fs::file_size(tmpFilePath, sizeError) != static_cast<std::uintmax_t>(info.preValue) || sizeError)
        fs::resize_file(tmpFilePath, static_cast<std::uintmax_t>(info.preValue));
      if (verify && info.preValue > 0) {
        if (parallelMd5) {
          parallelMd5->UpdateFromFile(tmpFilePath, 0, static_cast<std::uint64_t>(info.preValue));
        } else if (auto existing = FileUtils::ReadFileByBytesFromLocal(tmpFilePath)) {
          Digest().Update(existing->bytes());
        }
      }
      out = std::make_unique<std::ofstream>(tmpFilePath, std::ios::binary | std::ios::in | std::ios::out);
      out->seekp(info.preValue);
    } else {
      out = std::make_unique<std::ofstream>(tmpFilePath, std::ios::binary | std::ios::app);
    }
    if (!*out) {
      Fail(StringUtils::LinkText("cannot write the temporary file ", tmpFilePath, ": ", std::strerror(errno)),
           DownLoadFailure::Storage);
      return false;
    }
    onDisk = bResume ? info.preValue : 0;
    writing = true;
    return true;
  }

  void Finish() {
    CloseFile();
    if (!destination.empty()) {
      PlaceOnWorker(std::nullopt);
      return;
    }
    // Read before waiting for the digest: the worker hashes the last batches meanwhile, and may be
    // reading the file itself, so it goes only once the digest is there.
    std::optional<MemoryStream> content = FileUtils::ReadFileByBytesFromLocal(tmpFilePath);
    std::string actual;
    if (content && verify) actual = Crypto::ToHex(parallelMd5 ? parallelMd5->Finish() : Digest().Finish(), true);
    parallelMd5.reset();
    Discard();
    done = true;
    if (!content) {
      if (lastFailure) *lastFailure = DownLoadFailure::Storage;  // the temporary file went missing
      if (log) log->LogDownloadFail(url);
      if (onFail) onFail(url);
      return;
    }
    Deliver(content->Release(), actual);
  }

  // Hands a complete file over, unless its digest (when checked) is not the expected one.
  void Deliver(Bytes content, const std::string& actualMd5) {
    if (const std::string mismatch = Mismatch(static_cast<std::int64_t>(content.size()), actualMd5); !mismatch.empty()) {
      Fail(mismatch, DownLoadFailure::Checksum);
      return;
    }
    if (!onComplete) return;
    if (log) log->LogDownloadComplete(url);
    onComplete(url, std::move(content));
  }

  // Why a complete file of `size` bytes and digest `actualMd5` is not the one asked for, or empty.
  std::string Mismatch(std::int64_t size, const std::string& actualMd5) const {
    if (expectedSize >= 0 && size != expectedSize)
      return StringUtils::LinkText("download size mismatch: expected ", expectedSize, " bytes, got ", size);
    if (verify && actualMd5 != Upper(fileMD5))
      return StringUtils::LinkText("download checksum mismatch: expected ", fileMD5, " got ", actualMd5);
    return {};
  }

  // HttpDownLoadToFile's end: the worker checks the complete file (the body in memory, or the
  // temporary file) and puts it in place; the handlers follow on the main thread.
  void PlaceOnWorker(std::optional<Bytes> body) {
    done = true;
    std::shared_ptr<BackgroundWorker> running = worker.lock();
    if (!running) {
      Fail("download failed: the download manager was shut down");
      return;
    }
    MainThreadDispatcher::Init();  // the follow-up comes back through it, in this engine's frames
    running->Post([task = shared_from_this(), body = std::move(body)]() mutable { return task->Place(body); });
  }

  // On the worker; the main thread does not touch the task until the follow-up runs.
  BackgroundWorker::FollowUp Place(const std::optional<Bytes>& body) {
    std::string failure;
    DownLoadFailure kind = DownLoadFailure::Checksum;
    try {
      std::string actual;
      std::int64_t size = 0;
      if (body) {
        size = static_cast<std::int64_t>(body->size());
        if (verify) actual = Crypto::ToHex(Crypto::Md5Digest(*body), true);
      } else {
        if (verify) actual = Crypto::ToHex(parallelMd5 ? parallelMd5->Finish() : Digest().Finish(), true);
        parallelMd5.reset();
        size = static_cast<std::int64_t>(fs::file_size(tmpFilePath));
      }
      failure = Mismatch(size, actual);
      if (failure.empty() && !sha256.empty() && Sha256Hex(body) != sha256)
        failure = "content file does not match the SHA-256 of the signed list";
      if (failure.empty()) {
        kind = DownLoadFailure::Storage;
        if (body) {
          FileSystem::WriteFileAtomic(destination, std::string_view(reinterpret_cast<const char*>(body->data()), body->size()), true);
        } else {
          FileSystem::PlaceFile(tmpFilePath, destination);
        }
      }
    } catch (const FileSystem::FileError& e) {
      failure = e.what();
      kind = DownLoadFailure::Storage;
    } catch (const fs::filesystem_error& e) {
      failure = e.what();
      kind = DownLoadFailure::Storage;
    } catch (const std::exception& e) {
      failure = e.what();
      kind = DownLoadFailure::Transfer;
    }
    if (!body) Discard();  // the temporary file, unless it moved, and its records
    if (!failure.empty()) return [task = shared_from_this(), failure, kind] { task->Fail(failure, kind); };
    return [task = shared_from_this()] {
      if (task->log) task->log->LogDownloadComplete(task->url);
      if (task->onFileComplete) task->onFileComplete(task->url);
    };
  }

  // The SHA-256 of the body, or of the temporary file read in slices.
  std::string Sha256Hex(const std::optional<Bytes>& body) const {
    if (body) return Crypto::ToHex(Crypto::Sha256Digest(*body), false);
    std::ifstream in(tmpFilePath, std::ios::binary);
    Sha256 digest;
    std::vector<char> slice(1u << 20);
    while (in.read(slice.data(), static_cast<std::streamsize>(slice.size())) || in.gcount() > 0)
      digest.Update(ByteSpan(reinterpret_cast<const std::uint8_t*>(slice.data()), static_cast<std::size_t>(in.gcount())));
    if (in.bad()) throw FileSystem::FileError(StringUtils::LinkText("cannot read ", tmpFilePath));
    return Crypto::ToHex(digest.Finish(), false);
  }

  // A body that arrives whole in its first batch, with nothing on disk before it, is handed over
  // from memory: there is nothing to resume from, and writing it out, reading it back and deleting
  // it (with both records) would cost more than the download itself for small files.
  void FinishFromMemory(const std::vector<Bytes>& fragments) {
    std::size_t size = 0;
    for (const Bytes& fragment : fragments) size += fragment.size();
    Bytes content;
    content.reserve(size);
    for (const Bytes& fragment : fragments) content.insert(content.end(), fragment.begin(), fragment.end());
    if (!destination.empty()) {
      PlaceOnWorker(std::move(content));
      return;
    }
    done = true;
    if (!bResume) Discard();  // records a resumable run may have left; a resumable start cleared them
    const std::string actual = verify ? Crypto::ToHex(Crypto::Md5Digest(content), true) : std::string();
    Deliver(std::move(content), actual);
  }

  // A kill between recording the last batch and handing the file over leaves all of it on disk; the
  // server then answers the Range from its end with 416, and the file on disk is the answer.
  bool CompleteOnDisk(const HttpResponse& response) const {
    return hasPre && !writing && response.statusCode() == 416 && info.tottleValue > 0 && info.preValue == info.tottleValue;
  }
  void FinishFromDisk() {
    try {
      if (verify) {
        // Hashed as it is read, not read whole into memory first.
        parallelMd5 = std::make_unique<ParallelMd5>();
        parallelMd5->UpdateFromFile(tmpFilePath, 0, static_cast<std::uint64_t>(info.preValue));
      }
      Finish();
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      Fail({});
    }
  }

  void OnBatch(std::vector<Bytes>& fragments, const HttpResponse& response, bool finished) {
    if (done) return;
    try {
      if (!writing && finished && !hasPre) {
        FinishFromMemory(fragments);
        return;
      }
      if (!writing && !BeginWriting(response)) return;
      std::int64_t incoming = 0;
      for (const Bytes& fragment : fragments) incoming += static_cast<std::int64_t>(fragment.size());
      const std::int64_t limit = expectedSize >= 0 ? expectedSize : sizeLimit;
      if (incoming > limit - onDisk) {
        // An endless or overlong body would fill the disk: nothing past the declared size is kept.
        Discard();
        Fail(StringUtils::LinkText("download runs past the ", expectedSize >= 0 ? "declared size" : "size limit", " of ",
                                   limit, " bytes"));
        return;
      }
      std::int64_t written = 0;
      std::int64_t fromFile = 0;  // bytes at the end of this batch that the worker reads back from disk
      for (Bytes& fragment : fragments) {
        out->write(reinterpret_cast<const char*>(fragment.data()), static_cast<std::streamsize>(fragment.size()));
        written += static_cast<std::int64_t>(fragment.size());
        if (!verify) continue;
        if (!parallelMd5) {
          Digest().Update(fragment);
        } else if (fromFile == 0 && parallelMd5->TryUpdate(fragment)) {
          // The worker owns the fragment now; a buffer it finished takes its place for the client to reuse.
          fragment = parallelMd5->TakeSpare();
        } else {
          // The worker is behind: rather than wait for it (or hold more in memory), it reads these
          // bytes from the page cache once written.
          fromFile += static_cast<std::int64_t>(fragment.size());
        }
      }
      out->flush();
      if (!*out) {
        Fail(StringUtils::LinkText("cannot write the temporary file ", tmpFilePath, ": ", std::strerror(errno)),
             DownLoadFailure::Storage);
        return;
      }
      onDisk += written;
      if (fromFile > 0)
        parallelMd5->UpdateFromFile(tmpFilePath, static_cast<std::uint64_t>(onDisk - fromFile), static_cast<std::uint64_t>(fromFile));
      if (bResume) {
        info.preValue = static_cast<std::int32_t>(info.preValue + written);
        FileSystem::WriteFileAtomic(downloadedLenFilePath, std::to_string(info.preValue));
        // Reports held back until the server was seen to continue the partial file arrive here.
        if (hasPre && onProgress && info.tottleValue > 0) onProgress(info.preValue, info.tottleValue);
      }
      if (finished) Finish();
    } catch (const FileSystem::FileError& e) {
      // Nothing is thrown across a handler: a disk failure is a failed download, named as such.
      Fail(e.what(), DownLoadFailure::Storage);
    } catch (const fs::filesystem_error& e) {
      Fail(e.what(), DownLoadFailure::Storage);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      Fail({});
    }
  }
};

DownLoadManager* DownLoadManager::Singleton() { return ManagerCenter::Singleton().Get<DownLoadManager>(); }

std::shared_ptr<DownLoadManager> DownLoadManager::Init(std::shared_ptr<IDownLoadManagerLog> log) {
  downLoadLog = std::move(log);
  return shared_from_this();
}

void DownLoadManager::Forget(const std::string& url) { mDownLoading.erase(url); }

std::shared_ptr<DownLoadManager::Task> DownLoadManager::NewTask(const std::string& url, FailHandler onFail,
                                                               ProgressHandler onProgress, const std::string& fileMD5,
                                                               bool bResume, std::int64_t fileSize) {
  auto task = std::make_shared<Task>();
  task->url = url;
  task->fileMD5 = fileMD5;
  task->bResume = bResume;
  task->onFail = std::move(onFail);
  task->onProgress = std::move(onProgress);
  task->log = downLoadLog;
  task->lastFailure = mLastFailure;
  task->verify = verifyChecksum && !fileMD5.empty();
  task->expectedSize = fileSize;
  task->sizeLimit = maxUndeclaredBytes;
  task->worker = mWorker;
  if (fileSize >= 0 && fileMD5.empty())
    LogUtils::LogWarning(StringUtils::LinkText("content file without a checksum, not verified: ", UrlForLog(url)));
  task->tmpFilePath = PathUtils::CombinePath(PathUtils::TempPath(), PathUtils::GetFileNameFormURL(url, true));
  task->downloadedLenFilePath = task->tmpFilePath + "DownloadedLen";
  task->tottleLenFilePath = task->tmpFilePath + "TottleLen";
  return task;
}

std::shared_ptr<HttpRequest> DownLoadManager::HttpDownLoad(const std::string& url, CompleteHandler onComplete,
                                                           FailHandler onFail, ProgressHandler onProgress,
                                                           const std::string& fileMD5, bool bResume,
                                                           std::int64_t fileSize) {
  std::shared_ptr<Task> task = NewTask(url, std::move(onFail), std::move(onProgress), fileMD5, bResume, fileSize);
  task->onComplete = std::move(onComplete);
  return Start(task);
}

std::shared_ptr<HttpRequest> DownLoadManager::HttpDownLoadToFile(const std::string& url, const std::string& destination,
                                                                 FileCompleteHandler onComplete, FailHandler onFail,
                                                                 ProgressHandler onProgress, const std::string& fileMD5,
                                                                 std::int64_t fileSize, const std::string& fileSha256) {
  if (destination.empty()) throw std::invalid_argument("HttpDownLoadToFile needs a destination");
  std::shared_ptr<Task> task = NewTask(url, std::move(onFail), std::move(onProgress), fileMD5, true, fileSize);
  task->onFileComplete = std::move(onComplete);
  task->destination = destination;
  task->sha256 = fileSha256;
  for (char& c : task->sha256) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Start(task);
}

std::shared_ptr<HttpRequest> DownLoadManager::Start(const std::shared_ptr<Task>& task) {
  const std::string& url = task->url;
  if (!task->bResume) RemoveQuietly(task->tmpFilePath);
  if (!mLeftoversSwept) {
    // A process killed inside a record rewrite leaves that write's temporary file behind.
    mLeftoversSwept = true;
    FileSystem::RemoveAtomicWriteLeftovers(PathUtils::TempPath());
  }
  task->hasPre = task->bResume && PreparePreDownLoad(task->tmpFilePath, task->downloadedLenFilePath,
                                                     task->tottleLenFilePath, task->fileMD5, task->info);
  if (downLoadLog) downLoadLog->LogDownloadStarted(url);
  std::weak_ptr<DownLoadManager> self = weak_from_this();
  task->onRestart = [self] {
    if (auto manager = self.lock()) ++manager->mRestartCount;
  };
  auto forget = [self, url] {
    if (auto manager = self.lock()) manager->Forget(url);
  };
  auto request = HttpRequest::Create(url, HttpMethod::Get, [task, forget](HttpRequest& r, HttpResponse* response) {
    forget();
    if (task->done) return;
    if (response && r.state() == HttpRequestState::Finished && task->CompleteOnDisk(*response)) {
      task->FinishFromDisk();
      return;
    }
    if (!response || r.state() != HttpRequestState::Finished || !response->IsSuccess()) {
      std::string reason = response ? StringUtils::LinkText("download failed: HTTP status ", response->statusCode())
                                    : StringUtils::LinkText("download failed: ", HttpRequestStateName(r.state()), " ",
                                                            r.errorMessage());
      if (!r.errorTrace().empty()) reason = StringUtils::LinkText(reason, " (", r.errorTrace(), ")");
      task->Fail(reason);
      return;
    }
    std::vector<Bytes> none;
    task->OnBatch(none, *response, true);  // an empty body brings no batch of its own
  });
  request->SetStreaming(true, [task, forget](HttpRequest& r, HttpResponse& response, std::vector<Bytes>& fragments, bool finished) {
    forget();
    task->OnBatch(fragments, response, finished);
    // A download that failed half way (a full disk) stops its transfer: the caller has been told.
    if (task->done && !finished) r.Abort();
  });
  request->SetProgressHandler([task](HttpRequest&, std::int64_t received, std::int64_t total) {
    // Nothing is reported after the failure or the hand-over: the caller may be gone by then.
    if (!task->onProgress || task->done) return;
    // Until the first batch shows whether the server continues the partial file, the bytes on disk
    // may not count: a server that ignores the Range starts again from 0.
    if (task->hasPre && !task->writing) return;
    if (!task->hasPre) {
      task->onProgress(received, total);
    } else if (task->info.preBeginValue > 0 && task->info.tottleValue > 0) {
      task->onProgress(task->info.preBeginValue + received, task->info.tottleValue);
    }
  });
  request->SetLowSpeedTimeout(lowSpeedTime);
  request->SetConnectTimeout(connectTimeout);
  // Lists and other one-shot downloads may travel compressed; a resumable file must not, since a
  // range of it would be a range of the encoding.
  request->SetAcceptCompressed(!task->bResume);
  if (task->hasPre) request->SetHeader("Range", StringUtils::LinkText("bytes=", task->info.preValue, "-"));
  request->Send();
  mDownLoading.emplace(url, request);
  return request;
}

bool DownLoadManager::PreparePreDownLoad(const std::string& tmpFilePath, const std::string& downloadedLenFilePath,
                                         const std::string& tottleLenFilePath, const std::string& fileMD5,
                                         PreDownLoadInfo& info) {
  info.Clear();
  std::error_code missing;
  if (!fs::exists(tmpFilePath, missing)) {
    // The common case of a fresh download: records that outlived their file go, one call each.
    fs::remove(downloadedLenFilePath, missing);
    fs::remove(tottleLenFilePath, missing);
    return false;
  }
  try {
    if (std::optional<PreDownLoadInfo> recorded = ReadRecords(tmpFilePath, downloadedLenFilePath, tottleLenFilePath, fileMD5)) {
      info = *recorded;
      if (info.preValue >= 1 && info.tottleValue >= 1) return true;
    }
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  RemoveQuietly(downloadedLenFilePath);
  RemoveQuietly(tottleLenFilePath);
  RemoveQuietly(tmpFilePath);
  info.Clear();
  return false;
}

std::int64_t DownLoadManager::BytesOnDisk(const std::string& url, const std::string& fileMD5) const {
  const std::string tmpFilePath = PathUtils::CombinePath(PathUtils::TempPath(), PathUtils::GetFileNameFormURL(url, true));
  try {
    if (!fs::exists(tmpFilePath)) return 0;
    std::optional<PreDownLoadInfo> recorded = ReadRecords(tmpFilePath, tmpFilePath + "DownloadedLen", tmpFilePath + "TottleLen", fileMD5);
    return recorded && recorded->preValue > 0 ? recorded->preValue : 0;
  } catch (const std::exception&) {
    return 0;  // unreadable records: the download will start from 0
  }
}

bool DownLoadManager::AbortDownLoad(const std::string& url) {
  auto it = mDownLoading.find(url);
  if (it == mDownLoading.end()) return false;
  std::shared_ptr<HttpRequest> request = it->second;
  mDownLoading.erase(it);
  request->Abort();
  return true;
}

}  // namespace quorvel
