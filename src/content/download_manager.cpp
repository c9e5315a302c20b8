#include "content/download_manager.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include "util/file_utils.h"
#include "util/path_utils.h"
#include "core/manager_center.h"
#include "logging/log_utils.h"
#include "platform/crypto/crypto.h"
#include "platform/fs/file_system.h"
#include "engine/main_thread_dispatcher.h"
#include "content/parallel_md5.h"
#include "platform/zstd/binary_patch.h"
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
std::optional<PreDownLoadInfo> ReadRecords(const PartialDownload& partial, const std::string& fileMD5) {
  const auto total = StringUtils::StringSplit(FileUtils::ReadAllText(partial.tottleLenFilePath), "\n");
  if (total[0].empty() || Upper(total[0]) != Upper(fileMD5)) return std::nullopt;
  PreDownLoadInfo info;
  info.tottleValue = total.size() < 2 || total[1].empty() ? 0 : StringUtils::StringToLong(total[1]);
  const std::string downloaded = FileUtils::ReadAllText(partial.downloadedLenFilePath);
  info.preValue = downloaded.empty() ? 0 : StringUtils::StringToLong(downloaded);
  std::error_code sizeError;
  const std::uintmax_t held = fs::file_size(partial.tmpFilePath, sizeError);
  if (sizeError || held < static_cast<std::uintmax_t>(std::max<std::int64_t>(info.preValue, 0)))
    info.preValue = sizeError ? 0 : static_cast<std::int64_t>(held);
  info.preBeginValue = info.preValue;
  return info;
}

// Files from this size on are hashed on a worker thread while the next batches arrive; below it a
// thread costs more than it saves.
constexpr std::int64_t kParallelHashBytes = 8 << 20;

// Why a complete file of `size` bytes and digest `actualMd5` is not the one `expect` names, or
// empty; sha256Of is asked only when a SHA-256 is expected (lower case) and everything else matches.
std::string MismatchOf(const DownloadExpectation& expect, bool verify, std::int64_t size, const std::string& actualMd5,
                       const std::function<std::string()>& sha256Of) {
  if (expect.size >= 0 && size != expect.size)
    return StringUtils::LinkText("download size mismatch: expected ", expect.size, " bytes, got ", size);
  if (verify && actualMd5 != Upper(expect.md5))
    return StringUtils::LinkText("download checksum mismatch: expected ", expect.md5, " got ", actualMd5);
  if (!expect.sha256.empty() && sha256Of() != expect.sha256)
    return "content file does not match the SHA-256 of the signed list";
  return {};
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A patch's result held in memory (one made on a decoded form) is bounded: larger files are patched
// on their own bytes, streamed.
constexpr std::uint64_t kMostDecodedBytes = 64u << 20;
}  // namespace

// Where a complete file goes once the transfer has ended: handed over in memory, or placed at a
// destination. The task calls exactly one of these, once.
class DownLoadManager::Sink {
 public:
  virtual ~Sink() = default;
  // The body arrived whole in its first batch, with nothing on disk before it.
  virtual void FromMemory(Task& task, Bytes content) = 0;
  // The complete file is the (closed) temporary file.
  virtual void FromDisk(Task& task) = 0;
};

// One download in flight: what it was asked for, where its bytes go, and how far it got.
struct DownLoadManager::Task : std::enable_shared_from_this<Task> {
  std::string url;
  DownloadExpectation expect;  // sha256 in lower case
  bool bResume{false};
  bool hasPre{false};
  PreDownLoadInfo info;
  PartialDownload partial;
  std::unique_ptr<Sink> sink;
  FailHandler onFail;
  ProgressHandler onProgress;
  std::function<void()> onRestart;
  std::shared_ptr<IDownLoadManagerLog> log;
  bool verify{false};
  std::int64_t sizeLimit{0};  // without a declared size, the most this download may hold

  // Opened with the first batch written to disk: most content files come in one batch and never are.
  FileSystem::PartialFile out;
  std::unique_ptr<Md5> md5;
  Md5& Digest() {
    if (!md5) md5 = std::make_unique<Md5>();
    return *md5;
  }
  std::unique_ptr<ParallelMd5> parallelMd5;  // large files
  bool writing{false};  // the first batch set the file up
  bool done{false};

  // Ends the download with `error`; its cause is logged unless the caller logged it already.
  void Fail(DownloadError error, bool logged = false) {
    done = true;
    out.Close();
    parallelMd5.reset();
    if (!logged && !error.cause.empty()) LogUtils::LogError(StringUtils::LinkText(error.cause, " (", UrlForLog(url), ")"));
    if (log) log->LogDownloadFail(url);
    if (onFail) onFail(url, error);
  }
  void Fail(std::string_view cause, DownLoadFailure kind = DownLoadFailure::Transfer) {
    Fail(DownloadError{kind, std::string(cause)});
  }
  // A fault thrown inside a handler: nothing is thrown across it, a disk failure is named as such.
  void FailWith(const std::exception& e) {
    if (dynamic_cast<const FileSystem::FileError*>(&e) || dynamic_cast<const fs::filesystem_error*>(&e)) {
      Fail(e.what(), DownLoadFailure::Storage);
      return;
    }
    LogUtils::LogException(e);
    Fail(DownloadError{DownLoadFailure::Transfer, e.what()}, true);
  }

  void Discard() {
    out.Close();
    RemoveQuietly(partial.tmpFilePath);
    RemoveQuietly(partial.downloadedLenFilePath);
    RemoveQuietly(partial.tottleLenFilePath);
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
    if (bResume && !fs::exists(partial.tottleLenFilePath)) {
      const std::string length = response.headers().Get("content-length");
      FileSystem::WriteFileAtomic(partial.tottleLenFilePath, StringUtils::LinkText(expect.md5, "\n", length));
      info.tottleValue = StringUtils::StringToLong(length);
    }
    const std::int64_t keep = bResume ? info.preValue : 0;
    if (verify && (keep >= kParallelHashBytes || response.contentLength() >= kParallelHashBytes - keep))
      parallelMd5 = std::make_unique<ParallelMd5>();
    // Bytes past the recorded length (written before a kill, not yet recorded) are dropped.
    out.Open(partial.tmpFilePath, static_cast<std::uint64_t>(keep));
    if (verify && keep > 0) {
      if (parallelMd5) {
        parallelMd5->UpdateFromFile(partial.tmpFilePath, 0, static_cast<std::uint64_t>(keep));
      } else if (auto existing = FileUtils::ReadFileByBytesFromLocal(partial.tmpFilePath)) {
        Digest().Update(existing->bytes());
      }
    }
    writing = true;
    return true;
  }

  void Finish() {
    out.Close();
    sink->FromDisk(*this);
  }

  // The digest of what was written, once the worker (if any) has hashed the last batches.
  std::string WrittenMd5() {
    if (!verify) return {};
    std::string actual = Crypto::ToHex(parallelMd5 ? parallelMd5->Finish() : Digest().Finish(), true);
    parallelMd5.reset();
    return actual;
  }

  std::string Mismatch(std::int64_t size, const std::string& actualMd5, const std::function<std::string()>& sha256Of) const {
    return MismatchOf(expect, verify, size, actualMd5, sha256Of);
  }

  // The SHA-256 of the temporary file, read in slices.
  std::string FileSha256Hex() const {
    std::ifstream in(partial.tmpFilePath, std::ios::binary);
    Sha256 digest;
    std::vector<char> slice(1u << 20);
    while (in.read(slice.data(), static_cast<std::streamsize>(slice.size())) || in.gcount() > 0)
      digest.Update(ByteSpan(reinterpret_cast<const std::uint8_t*>(slice.data()), static_cast<std::size_t>(in.gcount())));
    if (in.bad()) throw FileSystem::FileError(StringUtils::LinkText("cannot read ", partial.tmpFilePath));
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
    sink->FromMemory(*this, std::move(content));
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
        parallelMd5->UpdateFromFile(partial.tmpFilePath, 0, static_cast<std::uint64_t>(info.preValue));
      }
      Finish();
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      Fail(DownloadError{DownLoadFailure::Transfer, e.what()}, true);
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
      const std::int64_t limit = expect.size >= 0 ? expect.size : sizeLimit;
      const auto onDisk = static_cast<std::int64_t>(out.size());
      if (incoming > limit - onDisk) {
        // An endless or overlong body would fill the disk: nothing past the declared size is kept.
        Discard();
        Fail(StringUtils::LinkText("download runs past the ", expect.size >= 0 ? "declared size" : "size limit", " of ",
                                   limit, " bytes"));
        return;
      }
      std::int64_t fromFile = 0;  // bytes at the end of this batch that the worker reads back from disk
      for (Bytes& fragment : fragments) {
        out.Append(std::string_view(reinterpret_cast<const char*>(fragment.data()), fragment.size()));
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
      const auto written = static_cast<std::int64_t>(out.size()) - onDisk;
      if (fromFile > 0)
        parallelMd5->UpdateFromFile(partial.tmpFilePath, out.size() - static_cast<std::uint64_t>(fromFile), static_cast<std::uint64_t>(fromFile));
      if (bResume) {
        info.preValue += written;
        FileSystem::WriteFileAtomic(partial.downloadedLenFilePath, std::to_string(info.preValue));
        // Reports held back until the server was seen to continue the partial file arrive here.
        if (hasPre && onProgress && info.tottleValue > 0) onProgress(info.preValue, info.tottleValue);
      }
      if (finished) Finish();
    } catch (const std::exception& e) {
      FailWith(e);
    }
  }
};

// HttpDownLoad's end: the complete file is checked and handed to the caller in memory.
class DownLoadManager::MemorySink : public DownLoadManager::Sink {
 public:
  explicit MemorySink(CompleteHandler onComplete) : m_onComplete(std::move(onComplete)) {}

  void FromMemory(Task& task, Bytes content) override {
    task.done = true;
    if (!task.bResume) task.Discard();  // records a resumable run may have left; a resumable start cleared them
    const std::string actual = task.verify ? Crypto::ToHex(Crypto::Md5Digest(content), true) : std::string();
    Deliver(task, std::move(content), actual);
  }

  void FromDisk(Task& task) override {
    // Read before waiting for the digest: the worker hashes the last batches meanwhile, and may be
    // reading the file itself, so it goes only once the digest is there.
    std::optional<MemoryStream> content = FileUtils::ReadFileByBytesFromLocal(task.partial.tmpFilePath);
    const std::string actual = content ? task.WrittenMd5() : std::string();
    task.parallelMd5.reset();
    task.Discard();
    task.done = true;
    if (!content) {
      // The temporary file went missing: named as a storage failure, without a line of its own.
      task.Fail(DownloadError{DownLoadFailure::Storage, "the temporary file went missing"}, true);
      return;
    }
    Deliver(task, content->Release(), actual);
  }

 private:
  // Hands a complete file over, unless it is not the one expected.
  void Deliver(Task& task, Bytes content, const std::string& actualMd5) {
    const std::string mismatch = task.Mismatch(static_cast<std::int64_t>(content.size()), actualMd5,
                                               [&] { return Crypto::ToHex(Crypto::Sha256Digest(content), false); });
    if (!mismatch.empty()) {
      task.Fail(mismatch, DownLoadFailure::Checksum);
      return;
    }
    if (!m_onComplete) return;
    if (task.log) task.log->LogDownloadComplete(task.url);
    m_onComplete(task.url, std::move(content));
  }

  CompleteHandler m_onComplete;
};

// HttpDownLoadToFile's end: a worker checks the complete file (the body in memory, or the
// temporary file) and puts it in place; the handlers follow on the main thread.
class DownLoadManager::FileSink : public DownLoadManager::Sink {
 public:
  FileSink(std::string destination, FileCompleteHandler onComplete, std::weak_ptr<BackgroundWorker> worker)
      : m_destination(std::move(destination)), m_onComplete(std::move(onComplete)), m_worker(std::move(worker)) {}

  void FromMemory(Task& task, Bytes content) override { PlaceOnWorker(task, std::move(content)); }
  void FromDisk(Task& task) override { PlaceOnWorker(task, std::nullopt); }

 protected:
  // On the worker: why the downloaded file (body, or the temporary file) is not the one expected,
  // or empty.
  static std::string BodyMismatch(Task& task, const std::optional<Bytes>& body) {
    std::string actual;
    std::int64_t size = 0;
    if (body) {
      size = static_cast<std::int64_t>(body->size());
      if (task.verify) actual = Crypto::ToHex(Crypto::Md5Digest(*body), true);
    } else {
      actual = task.WrittenMd5();
      size = static_cast<std::int64_t>(fs::file_size(task.partial.tmpFilePath));
    }
    return task.Mismatch(size, actual, [&] {
      return body ? Crypto::ToHex(Crypto::Sha256Digest(*body), false) : task.FileSha256Hex();
    });
  }

  // On the worker: checks the downloaded file and puts what it gives at the destination. An error
  // with an empty cause means it is in place; file-system faults may also be thrown.
  virtual DownloadError Put(Task& task, const std::optional<Bytes>& body) {
    DownloadError error{DownLoadFailure::Checksum, BodyMismatch(task, body)};
    if (!error.cause.empty()) return error;
    if (body) {
      FileSystem::WriteFileAtomic(m_destination, std::string_view(reinterpret_cast<const char*>(body->data()), body->size()), true);
    } else {
      FileSystem::PlaceFile(task.partial.tmpFilePath, m_destination);
    }
    return {};
  }

  const std::string& destination() const { return m_destination; }

 private:
  void PlaceOnWorker(Task& task, std::optional<Bytes> body) {
    task.done = true;
    std::shared_ptr<BackgroundWorker> running = m_worker.lock();
    if (!running) {
      task.Fail("download failed: the download manager was shut down");
      return;
    }
    MainThreadDispatcher::Init();  // the follow-up comes back through it, in this engine's frames
    running->Post([this, task = task.shared_from_this(), body = std::move(body)]() mutable { return Place(task, body); });
  }

  // On the worker; the main thread does not touch the task (which owns this sink) until the
  // follow-up runs.
  BackgroundWorker::FollowUp Place(const std::shared_ptr<Task>& task, const std::optional<Bytes>& body) {
    DownloadError error;
    try {
      error = Put(*task, body);
    } catch (const FileSystem::FileError& e) {
      error = {DownLoadFailure::Storage, e.what()};
    } catch (const fs::filesystem_error& e) {
      error = {DownLoadFailure::Storage, e.what()};
    } catch (const std::exception& e) {
      error = {DownLoadFailure::Transfer, e.what()};
    }
    if (!body) task->Discard();  // the temporary file, unless it moved, and its records
    if (!error.cause.empty()) return [task, error] { task->Fail(error); };
    return [this, task] {
      if (task->log) task->log->LogDownloadComplete(task->url);
      if (m_onComplete) m_onComplete(task->url);
    };
  }

  std::string m_destination;
  FileCompleteHandler m_onComplete;
  std::weak_ptr<BackgroundWorker> m_worker;
};

// HttpPatchToFile's end: the downloaded patch is checked, then applied on the worker to the stored
// file into a temporary file (or in memory, for a decoded form), and the result, once it is the
// listed file, is put in place like a downloaded one. Nothing else is ever placed.
class DownLoadManager::PatchSink : public DownLoadManager::FileSink {
 public:
  PatchSink(std::string destination, FileCompleteHandler onComplete, std::weak_ptr<BackgroundWorker> worker, PatchJob job,
            bool verifyResult)
      : FileSink(std::move(destination), std::move(onComplete), std::move(worker)), m_job(std::move(job)), m_verifyResult(verifyResult) {
    m_job.result.sha256 = Lower(m_job.result.sha256);
  }

 private:
  DownloadError Put(Task& task, const std::optional<Bytes>& body) override {
    if (std::string mismatch = BodyMismatch(task, body); !mismatch.empty())
      return {DownLoadFailure::Patch, StringUtils::LinkText("the patch is not the one listed (", mismatch, ")")};
    try {
      const PatchInput patch = body ? PatchInput::Memory(*body) : PatchInput::File(task.partial.tmpFilePath);
      const std::optional<BinaryPatch::Header> header = BinaryPatch::ReadHeader(patch);
      if (!header) return {DownLoadFailure::Patch, "the patch is not a patch"};
      // (A decoded form's size is not the file's: that result is checked once encoded.)
      if (!m_job.decode && m_job.result.size >= 0 && header->targetSize != static_cast<std::uint64_t>(m_job.result.size))
        return {DownLoadFailure::Patch, "the patch gives a file of another size than the listed one"};
      return m_job.decode ? PutDecoded(patch, *header) : PutStreamed(task, patch);
    } catch (const PatchError& e) {
      return {DownLoadFailure::Patch, StringUtils::LinkText("the patch does not apply to the stored file: ", e.what())};
    }
  }

  // The result is streamed into a temporary file beside the patch, hashed as it is written.
  DownloadError PutStreamed(Task& task, const PatchInput& patch) {
    const std::string out = task.partial.tmpFilePath + "Patched";
    FileSystem::PartialFile file;
    file.Open(out, 0);
    std::optional<ParallelMd5> parallel;
    if (m_verifyResult && m_job.result.size >= kParallelHashBytes) parallel.emplace();
    Md5 md5;
    Sha256 sha256;
    std::int64_t size = 0;
    try {
      BinaryPatch::Apply(PatchInput::File(m_job.source), patch, [&](ByteSpan piece) {
        file.Append(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
        if (parallel) {
          // A copy in a buffer the hasher gave back: the hashing thread, the slower of the two,
          // only hashes, and the queue's memory stays its bound.
          Bytes copy = parallel->TakeSpare();
          copy.assign(piece.begin(), piece.end());
          parallel->Update(std::move(copy));
        } else if (m_verifyResult) {
          md5.Update(piece);
        }
        if (!m_job.result.sha256.empty()) sha256.Update(piece);
        size += static_cast<std::int64_t>(piece.size());
      });
      file.Close();
      const std::string actual = !m_verifyResult ? std::string() : Crypto::ToHex(parallel ? parallel->Finish() : md5.Finish(), true);
      std::string mismatch = MismatchOf(m_job.result, m_verifyResult, size, actual, [&] { return Crypto::ToHex(sha256.Finish(), false); });
      if (!mismatch.empty()) {
        RemoveQuietly(out);
        return {DownLoadFailure::Patch, StringUtils::LinkText("the patched file is not the listed one (", mismatch, ")")};
      }
      FileSystem::PlaceFile(out, destination());
    } catch (...) {
      file.Close();
      RemoveQuietly(out);
      throw;
    }
    return {};
  }

  // The source is decoded whole, patched in memory and encoded again (files of a few MiB).
  DownloadError PutDecoded(const PatchInput& patch, const BinaryPatch::Header& header) {
    std::error_code ec;
    const std::uintmax_t stored = fs::file_size(m_job.source, ec);
    if (ec || stored > kMostDecodedBytes || header.targetSize > kMostDecodedBytes)
      return {DownLoadFailure::Patch, "the file is too large to be patched decoded"};
    std::optional<Bytes> source = FileSystem::ReadWholeFile(m_job.source);
    if (!source) return {DownLoadFailure::Patch, "the stored file is gone"};
    Bytes plain, result;
    try {
      plain = m_job.decode(*source);
    } catch (const std::exception& e) {
      return {DownLoadFailure::Patch, StringUtils::LinkText("the stored file does not decode: ", e.what())};
    }
    Bytes patched;
    patched.reserve(static_cast<std::size_t>(header.targetSize));
    BinaryPatch::Apply(PatchInput::Memory(plain), patch, [&](ByteSpan piece) { patched.insert(patched.end(), piece.begin(), piece.end()); });
    result = m_job.encode(patched);
    const std::string actual = m_verifyResult ? Crypto::ToHex(Crypto::Md5Digest(result), true) : std::string();
    std::string mismatch = MismatchOf(m_job.result, m_verifyResult, static_cast<std::int64_t>(result.size()), actual,
                                      [&] { return Crypto::ToHex(Crypto::Sha256Digest(result), false); });
    if (!mismatch.empty())
      return {DownLoadFailure::Patch, StringUtils::LinkText("the patched file is not the listed one (", mismatch, ")")};
    FileSystem::WriteFileAtomic(destination(), std::string_view(reinterpret_cast<const char*>(result.data()), result.size()), true);
    return {};
  }

  PatchJob m_job;
  bool m_verifyResult{true};
};

std::string PartialDownload::KeyOf(std::string_view url) { return PathUtils::GetFileNameFormURL(url, true); }

PartialDownload PartialDownload::Of(std::string_view url) {
  PartialDownload partial;
  partial.key = KeyOf(url);
  partial.tmpFilePath = PathUtils::CombinePath(PathUtils::TempPath(), partial.key);
  partial.downloadedLenFilePath = partial.tmpFilePath + "DownloadedLen";
  partial.tottleLenFilePath = partial.tmpFilePath + "TottleLen";
  return partial;
}

DownLoadManager* DownLoadManager::Singleton() { return ManagerCenter::Singleton().Get<DownLoadManager>(); }

std::shared_ptr<DownLoadManager> DownLoadManager::Init(std::shared_ptr<IDownLoadManagerLog> log) {
  downLoadLog = std::move(log);
  return shared_from_this();
}

void DownLoadManager::Forget(const std::string& url) { mDownLoading.erase(url); }

std::shared_ptr<DownLoadManager::Task> DownLoadManager::NewTask(const std::string& url, std::unique_ptr<Sink> sink,
                                                               FailHandler onFail, ProgressHandler onProgress,
                                                               const DownloadExpectation& expect, bool bResume) {
  auto task = std::make_shared<Task>();
  task->url = url;
  task->partial = PartialDownload::Of(url);
  // A URL that names a folder would make the temporary folder (or its parent) the partial file.
  if (task->partial.key.empty() || task->partial.key == "." || task->partial.key == "..")
    throw std::invalid_argument(StringUtils::LinkText("a download needs a file name at the end of its URL: ", UrlForLog(url)));
  task->expect = expect;
  for (char& c : task->expect.sha256) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  task->bResume = bResume;
  task->sink = std::move(sink);
  task->onFail = std::move(onFail);
  task->onProgress = std::move(onProgress);
  task->log = downLoadLog;
  task->verify = verifyChecksum && !expect.md5.empty();
  task->sizeLimit = maxUndeclaredBytes;
  if (expect.size >= 0 && expect.md5.empty())
    LogUtils::LogWarning(StringUtils::LinkText("content file without a checksum, not verified: ", UrlForLog(url)));
  return task;
}

std::shared_ptr<HttpRequest> DownLoadManager::HttpDownLoad(const std::string& url, CompleteHandler onComplete,
                                                           FailHandler onFail, ProgressHandler onProgress,
                                                           const DownloadExpectation& expect, bool bResume) {
  return Start(NewTask(url, std::make_unique<MemorySink>(std::move(onComplete)), std::move(onFail), std::move(onProgress),
                       expect, bResume));
}

std::shared_ptr<HttpRequest> DownLoadManager::HttpDownLoadToFile(const std::string& url, const std::string& destination,
                                                                 const DownloadExpectation& expect, FileHandlers handlers) {
  if (destination.empty()) throw std::invalid_argument("HttpDownLoadToFile needs a destination");
  auto sink = std::make_unique<FileSink>(destination, std::move(handlers.onComplete), mWorker);
  return Start(NewTask(url, std::move(sink), std::move(handlers.onFail), std::move(handlers.onProgress), expect, true));
}

std::shared_ptr<HttpRequest> DownLoadManager::HttpPatchToFile(const std::string& patchUrl, PatchJob job,
                                                              const std::string& destination, FileHandlers handlers) {
  if (destination.empty() || job.source.empty()) throw std::invalid_argument("HttpPatchToFile needs a source and a destination");
  if (static_cast<bool>(job.decode) != static_cast<bool>(job.encode)) throw std::invalid_argument("a patch's decode needs its encode");
  const DownloadExpectation patch = job.patch;
  const bool verifyResult = verifyChecksum && !job.result.md5.empty();
  auto sink = std::make_unique<PatchSink>(destination, std::move(handlers.onComplete), mWorker, std::move(job), verifyResult);
  return Start(NewTask(patchUrl, std::move(sink), std::move(handlers.onFail), std::move(handlers.onProgress), patch, true));
}

std::shared_ptr<HttpRequest> DownLoadManager::Start(const std::shared_ptr<Task>& task) {
  const std::string& url = task->url;
  if (!task->bResume) RemoveQuietly(task->partial.tmpFilePath);
  if (!mLeftoversSwept) {
    // A process killed inside a record rewrite leaves that write's temporary file behind.
    mLeftoversSwept = true;
    FileSystem::RemoveAtomicWriteLeftovers(PathUtils::TempPath());
  }
  task->hasPre = task->bResume && PreparePreDownLoad(task->partial, task->expect.md5, task->info);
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
      DownloadError error;
      error.httpStatus = response ? response->statusCode() : 0;
      error.cause = response ? StringUtils::LinkText("download failed: HTTP status ", response->statusCode())
                             : StringUtils::LinkText("download failed: ", HttpRequestStateName(r.state()), " ", r.errorMessage());
      if (!r.errorTrace().empty()) error.cause = StringUtils::LinkText(error.cause, " (", r.errorTrace(), ")");
      task->Fail(std::move(error));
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
    if (std::optional<PreDownLoadInfo> recorded = ReadRecords({{}, tmpFilePath, downloadedLenFilePath, tottleLenFilePath}, fileMD5)) {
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

void DownLoadManager::DropPartial(const std::string& url) {
  const PartialDownload partial = PartialDownload::Of(url);
  for (const std::string* path : {&partial.tmpFilePath, &partial.downloadedLenFilePath, &partial.tottleLenFilePath})
    RemoveQuietly(*path);
}

std::int64_t DownLoadManager::BytesOnDisk(const std::string& url, const std::string& fileMD5) const {
  const PartialDownload partial = PartialDownload::Of(url);
  try {
    if (!fs::exists(partial.tmpFilePath)) return 0;
    std::optional<PreDownLoadInfo> recorded = ReadRecords(partial, fileMD5);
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
