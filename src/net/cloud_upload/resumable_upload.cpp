#include "net/cloud_upload/resumable_upload.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#include "logging/log_utils.h"
#include "net/cloud_upload/auth.h"
#include "net/cloud_upload/base64.h"
#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/cloud_upload/put_policy.h"
#include "net/cloud_upload/store_request.h"
#include "net/cloud_upload/zone_helper.h"
#include "platform/crypto/crypto.h"
#include "platform/fs/file_system.h"
#include "platform/http/http.h"
#include "platform/json/json.h"
#include "util/path_utils.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

namespace {

constexpr int kMaxParts = 10000;
constexpr int kNoSuchUpload = 612;
// An upload the store will drop within this much is not worth resuming.
constexpr std::int64_t kExpiryMargin = 3600;

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// An upload id goes into request paths as it is: letters, digits and "-._~" only.
bool UsableUploadId(std::string_view id) {
  if (id.empty() || id.size() > 256) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  });
}

struct Part {
  std::string etag;
  std::string md5;
};

// What the store holds of one upload, as written after each part.
struct Record {
  std::string uploadId;
  std::int64_t expireAt{0};
  std::int64_t partSize{0};
  std::int64_t fileSize{0};
  std::int64_t modified{0};
  std::map<int, Part> parts;

  std::string Dump() const {
    JsonValue out = JsonValue::Object();
    out.Set("uploadId", uploadId);
    out.Set("expireAt", expireAt);
    out.Set("partSize", partSize);
    out.Set("fileSize", fileSize);
    out.Set("modified", modified);
    JsonValue list = JsonValue::Array();
    for (const auto& [number, part] : parts) {
      JsonValue p = JsonValue::Object();
      p.Set("partNumber", number);
      p.Set("etag", part.etag);
      p.Set("md5", part.md5);
      list.Append(std::move(p));
    }
    out.Set("parts", std::move(list));
    return out.Dump();
  }

  // nullopt for anything that is not a record of this shape with numbers in range.
  static std::optional<Record> Parse(std::string_view text) {
    const auto json = JsonValue::Parse(text);
    if (!json || !json->isObject()) return std::nullopt;
    Record r;
    const auto text_ = [&](const char* key) -> std::optional<std::string> {
      const JsonValue* v = json->Find(key);
      if (!v || !v->isString()) return std::nullopt;
      return *v->AsString();
    };
    const auto number = [&](const JsonValue& o, const char* key) -> std::optional<std::int64_t> {
      const JsonValue* v = o.Find(key);
      return v ? v->AsInt() : std::nullopt;
    };
    const auto id = text_("uploadId");
    const auto expireAt = number(*json, "expireAt"), partSize = number(*json, "partSize"),
               fileSize = number(*json, "fileSize"), modified = number(*json, "modified");
    const JsonValue* parts = json->Find("parts");
    if (!id || !UsableUploadId(*id) || !expireAt || !partSize || !fileSize || !modified || !parts ||
        !parts->isArray() || parts->size() > kMaxParts)
      return std::nullopt;
    r.uploadId = *id;
    r.expireAt = *expireAt;
    r.partSize = *partSize;
    r.fileSize = *fileSize;
    r.modified = *modified;
    for (const JsonValue& p : parts->elements()) {
      if (!p.isObject()) return std::nullopt;
      const auto n = number(p, "partNumber");
      const JsonValue* etag = p.Find("etag");
      const JsonValue* md5 = p.Find("md5");
      if (!n || *n < 1 || *n > kMaxParts || !etag || !etag->isString() || !md5 || !md5->isString())
        return std::nullopt;
      r.parts[static_cast<int>(*n)] = Part{*etag->AsString(), *md5->AsString()};
    }
    return r;
  }
};

bool UsableInPath(std::string_view bucket) {
  if (bucket.empty() || bucket.size() > 256) return false;
  return std::all_of(bucket.begin(), bucket.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
}

class Upload : public std::enable_shared_from_this<Upload> {
 public:
  Upload(Mac mac, std::string bucket, std::string key, std::string filePath, std::string recordPath,
         ResumableUpLoad::CallBack callBack, ResumableUpLoad::ProgressAction progress,
         ResumableUpLoad::FailedAction failed)
      : mMac(std::move(mac)),
        mBucket(std::move(bucket)),
        mKey(std::move(key)),
        mFilePath(std::move(filePath)),
        mRecordPath(std::move(recordPath)),
        mCallBack(std::move(callBack)),
        mProgress(std::move(progress)),
        mFailed(std::move(failed)) {}

  void Begin(std::int64_t fileSize, std::int64_t modified) {
    const CloudUploadSettings& settings = CloudUploadSettings::Current();
    mInFlightLimit = settings.partsInFlight;
    mRecord.fileSize = fileSize;
    mRecord.modified = modified;
    mRecord.partSize = settings.partSize;
    // Parts grow for files that would need more than the store allows.
    while ((fileSize + mRecord.partSize - 1) / mRecord.partSize > kMaxParts) mRecord.partSize *= 2;
    if (mRecord.partSize > CloudUploadSettings::kMaxPartSize) return Fail("file too large for the store");
    if (auto stored = LoadRecord()) mRecord = std::move(*stored);
    mPartCount = static_cast<int>((fileSize + mRecord.partSize - 1) / mRecord.partSize);
    mObjectPath = StringUtils::LinkText("/buckets/", mBucket, "/objects/", Base64::UrlSafeBase64Encode(mKey), "/uploads");
    ZoneHelper::QueryZone(
        mMac.AccessKey, mBucket,
        [self = shared_from_this()](const Zone& zone) {
          self->mHosts = zone.UploadHosts();
          self->mRecord.uploadId.empty() ? self->Initiate() : self->SendParts();
        },
        [self = shared_from_this()](const std::string& cause) { self->Fail(cause); });
  }

 private:
  // A token per request, valid for an hour from when it is sent, so a long upload never outlives one.
  std::string Token() const {
    PutPolicy policy;
    policy.scope = StringUtils::LinkText(mBucket, ":", mKey);
    policy.SetExpires(3600);
    return Auth::CreateUploadToken(mMac, policy.ToJsonString());
  }

  std::vector<std::string> Secrets(const std::string& token) const {
    return {token, StringUtils::StringSplit(token, ":")[1], mMac.SecretKey};
  }

  std::optional<Record> LoadRecord() const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(mRecordPath, ec)) return std::nullopt;
    std::optional<Bytes> bytes;
    try {
      bytes = FileSystem::ReadWholeFile(mRecordPath);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
    if (!bytes || bytes->size() > 4 * 1024 * 1024) return std::nullopt;
    std::optional<Record> r = Record::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // Only a record of this very file, in parts of a size the store takes, that the store still keeps.
    if (!r || r->fileSize != mRecord.fileSize || r->modified != mRecord.modified ||
        r->partSize < CloudUploadSettings::kMinPartSize || r->partSize > CloudUploadSettings::kMaxPartSize ||
        (r->fileSize + r->partSize - 1) / r->partSize > kMaxParts || r->expireAt < UnixNow() + kExpiryMargin) {
      DropRecord();
      return std::nullopt;
    }
    const int count = static_cast<int>((r->fileSize + r->partSize - 1) / r->partSize);
    if (!r->parts.empty() && r->parts.rbegin()->first > count) {
      DropRecord();
      return std::nullopt;
    }
    LogUtils::Log(StringUtils::LinkText("cloud upload: resuming ", mKey, " with ", r->parts.size(), " of ", count,
                                        " parts stored"));
    return r;
  }

  void SaveRecord() {
    try {
      FileSystem::WriteFileDurable(mRecordPath, mRecord.Dump());
    } catch (const std::exception& e) {
      // The upload goes on; only a later resume loses what this record would have kept.
      LogUtils::LogException(e);
    }
  }

  void DropRecord() const {
    try {
      FileSystem::RemoveFile(mRecordPath);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
  }

  void Initiate() {
    const std::string token = Token();
    const std::string path = mObjectPath;
    StoreRequest::Send(
        mHosts, StringUtils::LinkText("start of the upload of ", mKey), Secrets(token),
        [path, token](const std::string& base) {
          auto request = HttpRequest::Create(base + path, HttpMethod::Post);
          request->SetHeader("Authorization", StringUtils::LinkText("UpToken ", token));
          request->SetHeader("Content-Type", "application/json");
          request->SetRawData(std::string_view());
          return request;
        },
        [self = shared_from_this()](const StoreReply& reply) {
          if (!reply.ok) return self->Fail(reply.cause);
          const auto json = JsonValue::Parse(reply.body);
          const JsonValue* id = json ? json->Find("uploadId") : nullptr;
          const JsonValue* expireAt = json ? json->Find("expireAt") : nullptr;
          if (!id || !id->isString() || !UsableUploadId(*id->AsString()))
            return self->Fail("the store's start of the upload named no usable uploadId");
          self->mRecord.uploadId = *id->AsString();
          self->mRecord.expireAt = expireAt && expireAt->AsInt() ? *expireAt->AsInt() : UnixNow() + 86400;
          self->SaveRecord();
          self->SendParts();
        });
  }

  std::int64_t StoredBytes() const {
    std::int64_t total = 0;
    for (const auto& [number, part] : mRecord.parts) total += PartLength(number);
    return total;
  }

  std::int64_t PartLength(int number) const {
    const std::int64_t start = static_cast<std::int64_t>(number - 1) * mRecord.partSize;
    return std::min(mRecord.partSize, mRecord.fileSize - start);
  }

  void SendParts() {
    if (mFinished || mRecord.uploadId.empty()) return;
    if (!mStarted) {
      mStarted = true;
      if (mProgress) mProgress(StoredBytes(), mRecord.fileSize);
    }
    while (mInFlight < mInFlightLimit && mNext <= mPartCount) {
      const int number = mNext++;
      if (mRecord.parts.count(number)) continue;
      if (!SendPart(number)) return;
    }
    if (mInFlight == 0 && static_cast<int>(mRecord.parts.size()) == mPartCount) Complete();
  }

  // The part's bytes as the file holds them now; nullopt when they cannot be read whole.
  std::optional<Bytes> ReadPart(int number) const {
    const std::int64_t length = PartLength(number);
    Bytes data(static_cast<std::size_t>(length));
    std::ifstream in(mFilePath, std::ios::binary);
    in.seekg(static_cast<std::int64_t>(number - 1) * mRecord.partSize);
    in.read(reinterpret_cast<char*>(data.data()), length);
    if (!in || in.gcount() != length) return std::nullopt;
    return data;
  }

  bool SendPart(int number) {
    std::optional<Bytes> read = ReadPart(number);
    if (!read) {
      Fail(StringUtils::LinkText("cannot read part ", number, " of ", mFilePath));
      return false;
    }
    const std::string md5 = Crypto::ToHex(Crypto::Md5Digest(ByteSpan(*read)), false);
    const std::string token = Token();
    const std::string path = StringUtils::LinkText(mObjectPath, "/", mRecord.uploadId, "/", number);
    // The first try takes the bytes over; a retry reads them again, so a part is in memory once.
    auto first = std::make_shared<Bytes>(std::move(*read));
    ++mInFlight;
    StoreRequest::Send(
        mHosts, StringUtils::LinkText("part ", number, " of ", mKey), Secrets(token),
        [self = shared_from_this(), number, path, token, md5, first](const std::string& base) {
          Bytes data = std::move(*first);
          first->clear();
          if (data.empty()) {
            std::optional<Bytes> again = self->ReadPart(number);
            if (!again) throw std::runtime_error("the file can no longer be read");
            data = std::move(*again);
          }
          auto request = HttpRequest::Create(base + path, HttpMethod::Put);
          request->SetHeader("Authorization", StringUtils::LinkText("UpToken ", token));
          request->SetHeader("Content-Type", "application/octet-stream");
          request->SetHeader("Content-MD5", md5);
          request->SetLowSpeedTimeout(StoreRequest::kStallTimeout);
          request->SetRawData(std::move(data));
          return request;
        },
        [self = shared_from_this(), number, md5, generation = mGeneration](const StoreReply& reply) {
          --self->mInFlight;
          // A part of an upload the store forgot, and this one started over, counts for nothing.
          if (generation == self->mGeneration) self->OnPart(number, md5, reply);
          else if (self->mInFlight == 0) self->SendParts();
        });
    return true;
  }

  void OnPart(int number, const std::string& md5, const StoreReply& reply) {
    if (!reply.ok) {
      if (reply.status == kNoSuchUpload) return StartOver(reply.cause);
      return Fail(reply.cause);
    }
    const auto json = JsonValue::Parse(reply.body);
    const JsonValue* etag = json ? json->Find("etag") : nullptr;
    const JsonValue* storedMd5 = json ? json->Find("md5") : nullptr;
    if (!etag || !etag->isString() || etag->AsString()->empty() || etag->AsString()->size() > 256)
      return Fail(StringUtils::LinkText("the store named no etag for part ", number));
    // The store says what it received; bytes damaged on the way show here.
    if (storedMd5 && (!storedMd5->isString() || *storedMd5->AsString() != md5))
      return Fail(StringUtils::LinkText("part ", number, " arrived damaged (MD5 differs)"));
    // Kept even after a failure elsewhere: the store has it, so the next try need not send it.
    mRecord.parts[number] = Part{*etag->AsString(), md5};
    SaveRecord();
    if (mFinished) return;
    if (mProgress) mProgress(StoredBytes(), mRecord.fileSize);
    SendParts();
  }

  void Complete() {
    mFinished = true;  // no more parts; the completion decides
    JsonValue parts = JsonValue::Array();
    for (const auto& [number, part] : mRecord.parts) {
      JsonValue p = JsonValue::Object();
      p.Set("partNumber", number);
      p.Set("etag", part.etag);
      parts.Append(std::move(p));
    }
    JsonValue body = JsonValue::Object();
    body.Set("fname", mKey);
    body.Set("parts", std::move(parts));
    const std::string token = Token();
    const std::string path = StringUtils::LinkText(mObjectPath, "/", mRecord.uploadId);
    StoreRequest::Send(
        mHosts, StringUtils::LinkText("completion of ", mKey), Secrets(token),
        [path, token, json = body.Dump()](const std::string& base) {
          auto request = HttpRequest::Create(base + path, HttpMethod::Post);
          request->SetHeader("Authorization", StringUtils::LinkText("UpToken ", token));
          request->SetHeader("Content-Type", "application/json");
          request->SetRawData(std::string_view(json));
          return request;
        },
        [self = shared_from_this()](const StoreReply& reply) {
          if (!reply.ok) {
            if (reply.status == kNoSuchUpload) {
              self->mFinished = false;
              return self->StartOver(reply.cause);
            }
            return self->Fail(reply.cause);
          }
          self->DropRecord();
          if (self->mCallBack) self->mCallBack(reply.body);
        });
  }

  // The store no longer knows the upload (it expired, or it was aborted): once per call, the
  // upload begins again from its first part; a second time is a failure.
  void StartOver(const std::string& cause) {
    DropRecord();
    if (mStartedOver || mFinished) return Fail(cause);
    mStartedOver = true;
    LogUtils::LogWarning(StringUtils::LinkText("cloud upload: ", mKey, " starts over; ", cause));
    ++mGeneration;
    mRecord.uploadId.clear();
    mRecord.parts.clear();
    mNext = 1;
    Initiate();
  }

  void Fail(const std::string& cause) {
    if (mFailedOnce) return;
    mFailedOnce = true;
    mFinished = true;
    LogUtils::LogError(StringUtils::LinkText("cloud upload: ", mKey, " stopped; ", cause));
    if (mFailed) mFailed(cause);
  }

  Mac mMac;
  std::string mBucket, mKey, mFilePath, mRecordPath, mObjectPath;
  ResumableUpLoad::CallBack mCallBack;
  ResumableUpLoad::ProgressAction mProgress;
  ResumableUpLoad::FailedAction mFailed;
  std::vector<std::string> mHosts;
  Record mRecord;
  int mPartCount{0};
  int mNext{1};
  int mInFlight{0};
  int mInFlightLimit{1};
  bool mStarted{false};
  bool mFinished{false};
  bool mFailedOnce{false};
  bool mStartedOver{false};
  int mGeneration{0};
};

}  // namespace

std::string ResumableUpLoad::RecordFolder() { return PathUtils::CombinePath(PathUtils::PersistentDataPath(), "cloud_upload"); }

void ResumableUpLoad::Start(Mac mac, std::string bucket, std::string key, std::string filePath,
                            std::string recordFolder, CallBack callBack, ProgressAction progress, FailedAction failed) {
  const auto fail = [&](const std::string& cause) {
    LogUtils::LogError(StringUtils::LinkText("cloud upload: ", cause));
    if (failed) failed(cause);
  };
  if (!UsableInPath(bucket)) return fail("bucket name not usable in the store's paths");
  if (key.empty()) return fail("no object key");
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(filePath, ec);
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail(StringUtils::LinkText("no file at ", filePath));
  const auto modified = std::filesystem::last_write_time(path, ec).time_since_epoch();
  if (ec || size == 0) return fail(StringUtils::LinkText("no file, or an empty one, at ", filePath));
  const std::int64_t modifiedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(modified).count();
  // One record per access key, bucket, key and file.
  try {
    // A record write that a kill cut short leaves its temporary file behind.
    FileSystem::RemoveAtomicWriteLeftovers(recordFolder);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  const std::string id = StringUtils::LinkText(mac.AccessKey, "\n", bucket, "\n", key, "\n", path.string());
  const std::string recordPath =
      PathUtils::CombinePath(recordFolder, StringUtils::LinkText(Crypto::ToHex(Crypto::Md5Digest(AsBytes(id)), false),
                                                                 ".json"));
  auto upload = std::make_shared<Upload>(std::move(mac), std::move(bucket), std::move(key), path.string(), recordPath,
                                         std::move(callBack), std::move(progress), std::move(failed));
  upload->Begin(static_cast<std::int64_t>(size), modifiedNs);
}

}  // namespace quorvel::QiNiuTools
