#include "launch/version_upgrade_manager.h"

#include "content/download_manager.h"
#include "launch/content_writer.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "util/file_utils.h"
#include "util/path_utils.h"
#include "core/manager_center.h"
#include "core/content_location.h"
#include "core/game_config.h"
#include "logging/log_utils.h"
#include "net/network_manager.h"
#include "platform/engine.h"
#include "platform/file_system.h"
#include "platform/json.h"
#include "platform/prefs_store.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {

// A PrefsStore value holding a JSON object, or nullopt.
std::optional<JsonValue> PrefsObject(const std::string& key) {
  auto text = PrefsStore::Default().GetString(key);
  if (!text || text->empty()) return std::nullopt;
  auto json = JsonValue::Parse(*text);
  if (!json || !json->isObject()) return std::nullopt;
  return json;
}

// A member as text: strings as they are, whole numbers in decimal (ids are sometimes numbers).
std::string MemberText(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.Find(key);
  if (!v) return {};
  if (const std::string* s = v->AsString()) return *s;
  if (auto i = v->AsInt()) return std::to_string(*i);
  return {};
}

}  // namespace

VersionUpgradeManager::VersionUpgradeManager() {
  const std::string folder = ContentLocation::CurrentFolder();
  mPending = PendingUpdate::Load(folder);
  // A process killed inside an atomic write leaves its temporary file behind. Content files are
  // written only while an update is pending, so only then is the whole content tree walked.
  FileSystem::RemoveAtomicWriteLeftovers(folder, mPending.has_value());
  FileSystem::RemoveAtomicWriteLeftovers(PathUtils::PersistentDataPath());
  datas.Load(GameConfig::methodName);
}

VersionUpgradeManager* VersionUpgradeManager::Singleton() { return ManagerCenter::Singleton().Get<VersionUpgradeManager>(); }

std::string VersionUpgradeManager::BuildRequestBody() const {
  JsonValue body = JsonValue::Object();
  if (auto system = PrefsObject("Quorvel.SystemPrefs")) {
    const std::string userId = MemberText(*system, "lastUserId");
    if (!userId.empty())
      if (auto user = PrefsObject(StringUtils::LinkText("Quorvel.UserPrefs", userId))) {
        const std::string account = MemberText(*user, "account");
        if (!account.empty()) body.Set("mobile", account);
      }
  }
  body.Set("platform", 1);
  const Engine* engine = Engine::Current();
  body.Set("device", engine ? engine->deviceModel() : std::string());
  GameConfig* config = GameConfig::Singleton();
  body.Set("version", config ? config->Version() : std::string());
  return body.Dump();
}

void VersionUpgradeManager::ReqUpdateInfo(std::function<void(bool)> handler) {
  GameConfig* config = GameConfig::Singleton();
  const std::string url = StringUtils::LinkText(config ? config->ApiURL() : std::string(), mUpdateInterfaceName, "?",
                                                "version=2.2.0", "&", "platform=u3d", "&", "system=", "android");
  auto onReply = [this, handler](const std::string& text) {
    bool needUpdate = false;
    try {
      if (auto reply = UpdateDatas::FromJson(text); reply && reply->data && !reply->data->empty()) {
        mUpdateInfos = std::move(reply->data);
        needUpdate = true;
      }
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
    if (handler) handler(needUpdate);
  };
  auto onFailure = [handler](const std::string&) {
    if (handler) handler(false);
  };
  std::shared_ptr<HttpRequest> request;
  try {
    request = NetWorkManager::CreateMessage(HttpMethod::Post, url, std::move(onReply), std::move(onFailure));
  } catch (const std::exception& e) {
    // A configured API address that is not a URL: no update can be asked for.
    LogUtils::LogException(e);
    if (handler) handler(false);
    return;
  }
  request->SetHeader("Content-Type", "application/json");
  request->SetRawData(std::string_view(BuildRequestBody()));
  request->Send();
}

const UpdateData* VersionUpgradeManager::GetUpdate(bool hotFix) {
  if (!mUpdateInfos) return nullptr;
  GameConfig* config = GameConfig::Singleton();
  for (const auto& slot : *mUpdateInfos) {
    if (!slot) continue;
    if (hotFix) {
      if (slot->updateType == 3 && config && config->CheckMainVersion(slot->version)) return &*slot;
    } else if (slot->updateType == 1 || slot->updateType == 2) {
      mHaveNewVersion = true;
      return &*slot;
    }
  }
  return nullptr;
}

bool VersionUpgradeManager::IsSafeEntryName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.front() == '/' || (name.size() >= 2 && name[1] == ':')) return false;
  for (const auto& segment : StringUtils::StringSplit(name, "/"))
    if (segment.empty() || segment == "..") return false;
  return true;
}

void VersionUpgradeManager::UpdateResource(std::optional<std::deque<ResInfo>> queue, const std::string& version,
                                           SuccessedAction onSuccess, FailedAction onFailed, ProgressAction onProgress) {
  if (!queue) return;
  mSuccessedAction = std::move(onSuccess);
  mFailedAction = std::move(onFailed);
  mProgressAction = std::move(onProgress);
  const UpdateData* content = GetUpdate(true);
  if (!content || content->resourceUrl.empty()) {
    if (mFailedAction) mFailedAction(std::nullopt);
    return;
  }
  PendingUpdate target{version, content->resourceUrl, std::vector<ResInfo>(queue->begin(), queue->end())};
  try {
    // Recorded before the first file lands, so an interrupted update is finished before hand-over.
    target.Save(ContentLocation::CurrentFolder());
  } catch (const std::exception& e) {
    LogUtils::LogError(StringUtils::LinkText("the content update cannot start: ", e.what()));
    mStorageFailed = true;
    if (mFailedAction) mFailedAction(std::nullopt);
    return;
  }
  mPending = std::move(target);
  Run(*mPending, std::move(*queue));
}

bool VersionUpgradeManager::ResumePendingUpdate(SuccessedAction onSuccess, FailedAction onFailed, ProgressAction onProgress) {
  if (!mPending) return false;
  mSuccessedAction = std::move(onSuccess);
  mFailedAction = std::move(onFailed);
  mProgressAction = std::move(onProgress);
  LogUtils::LogWarning(StringUtils::LinkText("resuming the interrupted content update to ", mPending->version));
  // Files already recorded at the target's checksum are skipped; a missing local list fetches all.
  std::deque<ResInfo> queue = datas.ResourceDatas() ? datas.NeedUpdate(mPending->files)
                                                    : std::deque<ResInfo>(mPending->files.begin(), mPending->files.end());
  Run(*mPending, std::move(queue));
  return true;
}

void VersionUpgradeManager::DropPendingUpdate() {
  if (!mPending) return;
  mPending.reset();
  PendingUpdate::Remove(ContentLocation::CurrentFolder());
}

// One content update under way: the queue, the files in flight and the finished files whose
// records wait for their group to be synced.
struct VersionUpgradeManager::ContentRun {
  DownLoadManager* downloads{nullptr};
  std::string baseUrl;
  std::deque<ResInfo> queue;
  std::int64_t total{0};
  std::string version;
  std::map<std::string, std::int64_t> inFlight;  // URL -> bytes received so far
  std::set<std::string> inFlightNames;             // their temporary files' names
  std::optional<std::string> failedUrl;
  bool failed{false};
  bool finished{false};
  std::unique_ptr<ContentWriter> writer{std::make_unique<ContentWriter>()};
};

void VersionUpgradeManager::Run(const PendingUpdate& target, std::deque<ResInfo> queue) {
  auto run = std::make_shared<ContentRun>();
  mStorageFailed = false;
  for (const ResInfo& info : queue) run->total += info.size;
  mDownLoadedSize = 0;
  run->baseUrl = target.resourceUrl.substr(0, target.resourceUrl.rfind('/') + 1);
  run->queue = std::move(queue);
  run->version = target.version;
  run->downloads = DownLoadManager::Singleton();
  mRun = run;  // a run still going is dropped: its handlers find they are no longer current
  if (run->baseUrl.empty()) {
    run->failed = true;
    run->failedUrl = std::nullopt;
  }
  Pump(run);
}

void VersionUpgradeManager::Pump(const std::shared_ptr<ContentRun>& run) {
  const std::size_t parallel = std::max(1, maxParallelDownloads);
  while (!run->failed && run->inFlight.size() < parallel && !run->queue.empty()) {
    // Files whose temporary names clash wait for the one in flight (they would share its file).
    if (run->inFlightNames.count(PathUtils::GetFileNameFormURL(run->queue.front().name, true))) break;
    ResInfo entry = std::move(run->queue.front());
    run->queue.pop_front();
    StartFile(run, std::move(entry));
  }
  if (run->inFlight.empty() && (run->failed || run->queue.empty())) Finish(run);
}

void VersionUpgradeManager::FailRun(const std::shared_ptr<ContentRun>& run, const std::string& url, bool storage) {
  if (!run->failed) {
    run->failed = true;
    run->failedUrl = url;
    mStorageFailed = storage;
  }
}

void VersionUpgradeManager::StartFile(const std::shared_ptr<ContentRun>& run, ResInfo entry) {
  // The name stays as the list gives it on disk and in the records; only the URL escapes it.
  const std::string url = PathUtils::CombinePath(run->baseUrl, PathUtils::EscapeUrlPath(entry.name));
  if (!IsSafeEntryName(entry.name)) {
    LogUtils::LogError(StringUtils::LinkText("refused a content file whose name leaves the content folder: ", entry.name));
    FailRun(run, url, false);
    return;
  }
  if (!run->downloads) {
    LogUtils::LogError("no download manager is registered");
    FailRun(run, url, false);
    return;
  }
  std::weak_ptr<ContentRun> weak = run;
  const std::string tempName = PathUtils::GetFileNameFormURL(entry.name, true);
  auto ended = [this, weak, url, tempName]() -> std::shared_ptr<ContentRun> {
    auto current = weak.lock();
    if (!current || current != mRun || current->finished) return nullptr;
    current->inFlight.erase(url);
    current->inFlightNames.erase(tempName);
    return current;
  };
  auto onComplete = [this, ended, entry](const std::string& fileUrl, Bytes bytes) {
    auto current = ended();
    if (!current) return;
    mDownLoadedSize += static_cast<std::int64_t>(bytes.size());
    current->writer->Submit(PathUtils::CombinePath(ContentLocation::CurrentFolder(), entry.name), std::move(bytes), entry);
    RecordDurable(current);
    Pump(current);
  };
  auto onFail = [this, ended](const std::string& fileUrl) {
    auto current = ended();
    if (!current) return;
    FailRun(current, fileUrl, current->downloads->lastFailure() == DownLoadFailure::Storage);
    Pump(current);
  };
  auto onProgress = [this, weak, url](std::int64_t downloaded, std::int64_t) {
    auto current = weak.lock();
    if (!current || current != mRun) return;
    if (auto it = current->inFlight.find(url); it != current->inFlight.end()) it->second = downloaded;
    // Files that finished while a long one streams are recorded on time, not when it ends.
    RecordDurable(current);
    if (!mProgressAction) return;
    std::int64_t inFlight = 0;
    for (const auto& [ignored, bytes] : current->inFlight) inFlight += bytes;
    const double fraction =
        current->total > 0 ? static_cast<double>(mDownLoadedSize + inFlight) / static_cast<double>(current->total) : 0.0;
    mProgressAction(static_cast<float>(fraction));
  };
  run->inFlight.emplace(url, 0);
  run->inFlightNames.insert(tempName);
  try {
    run->downloads->HttpDownLoad(url, std::move(onComplete), std::move(onFail), std::move(onProgress), entry.md5, true);
  } catch (const std::exception& e) {
    // A URL the transport refuses even escaped is a failed file, not an exception for the caller.
    run->inFlight.erase(url);
    run->inFlightNames.erase(tempName);
    LogUtils::LogError(StringUtils::LinkText("content file ", entry.name, " cannot be requested: ", e.what()));
    FailRun(run, url, false);
  }
}

// A file counts as recorded only once its bytes are durable: the writer hands files back after
// their group's sync, and only then are their journal lines appended and synced.
void VersionUpgradeManager::RecordDurable(const std::shared_ptr<ContentRun>& run) {
  try {
    std::vector<ResInfo> durable = run->writer->TakeDurable();
    for (const ResInfo& entry : durable) datas.Update(entry);
    if (!durable.empty()) datas.Commit();
  } catch (const std::exception& e) {
    LogUtils::LogError(StringUtils::LinkText("finished content files cannot be recorded: ", e.what()));
    FailRun(run, std::string(), true);
  }
  if (auto failure = run->writer->failure(); failure && !run->failed) {
    LogUtils::LogError(StringUtils::LinkText("content file ", failure->entry.name, " cannot be stored: ", failure->cause));
    FailRun(run, PathUtils::CombinePath(run->baseUrl, PathUtils::EscapeUrlPath(failure->entry.name)), true);
  }
}

void VersionUpgradeManager::Finish(const std::shared_ptr<ContentRun>& run) {
  run->finished = true;
  if (mRun == run) mRun.reset();
  run->writer->Drain();
  RecordDurable(run);
  try {
    datas.Save();
  } catch (const std::exception& e) {
    LogUtils::LogError(StringUtils::LinkText("the content update cannot be recorded: ", e.what()));
    FailRun(run, run->failedUrl.value_or(std::string()), true);
  }
  if (run->failed) {
    if (mFailedAction) mFailedAction(run->failedUrl);
    return;
  }
  try {
    if (GameConfig* config = GameConfig::Singleton()) config->UpdateVersion(run->version);
    DropPendingUpdate();
  } catch (const std::exception& e) {
    // The files are in place; the record stays pending, so the next start completes it.
    LogUtils::LogError(StringUtils::LinkText("the content update cannot be recorded as complete: ", e.what()));
    mStorageFailed = true;
    if (mFailedAction) mFailedAction(std::nullopt);
    return;
  }
  if (mSuccessedAction) mSuccessedAction();
}

}  // namespace quorvel
