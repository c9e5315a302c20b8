#include "launch/version_upgrade_manager.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <future>
#include <limits>
#include <map>
#include <set>

#include "content/download_manager.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "core/manager_center.h"
#include "core/content_location.h"
#include "launch/checksum_key.h"
#include "launch/content_mirrors.h"
#include "launch/content_signature.h"
#include "hotfix/startup_recovery.h"
#include "hotfix/hotfix_settings.h"
#include "hotfix/method_manager.h"
#include "platform/crypto/crypto.h"
#include "platform/text/unicode.h"
#include "core/game_config.h"
#include "logging/log_utils.h"
#include "net/network_manager.h"
#include "engine/device_facts.h"
#include "engine/engine.h"
#include "platform/http/http_types.h"
#include "platform/fs/file_system.h"
#include "platform/json/json.h"
#include "engine/services/prefs_store.h"
#include "util/string_utils.h"
#include "engine/services/engine_services.h"

namespace quorvel {

namespace {
// A PrefsStore value holding a JSON object, or nullopt.
std::optional<JsonValue> PrefsObject(const std::string& key) {
  auto text = EngineServices::Prefs().GetString(key);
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
  body.Set("device", DeviceFacts::Local().model());
  GameConfig* config = GameConfig::Singleton();
  body.Set("version", config ? config->Version() : std::string());
  return body.Dump();
}

void VersionUpgradeManager::ReqUpdateInfo(std::function<void(bool)> handler) {
  GameConfig* config = GameConfig::Singleton();
  const std::string url = StringUtils::LinkText(config ? config->ApiURL() : std::string(), mUpdateInterfaceName, "?",
                                                "version=2.2.0", "&", "platform=u3d", "&", "system=", "android");
  auto onReply = [self = weak_from_this(), handler](const std::string& text) {
    auto manager = self.lock();
    if (!manager) return;
    bool needUpdate = false;
    manager->mLastCheckAnswered = false;
    try {
      auto reply = UpdateDatas::FromJson(text);
      manager->mLastCheckAnswered = reply.has_value();
      if (reply && reply->data && !reply->data->empty()) {
        manager->mUpdateInfos = std::move(reply->data);
        needUpdate = true;
      } else if (!reply) {
        // Taken as "no update", which a broken server must not pass for in silence.
        LogUtils::LogError(StringUtils::LinkText("the version reply is not a JSON object, so no update is offered ",
                                                 BodyForLog(text)));
      }
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
    if (handler) handler(needUpdate);
  };
  auto onFailure = [self = weak_from_this(), handler](const std::string&) {
    if (auto manager = self.lock()) manager->mLastCheckAnswered = false;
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
  // A phone's link: a server that takes the request and never answers is given up in seconds, not
  // after the client's whole-exchange time-out, which stays as the upper bound of a crawl.
  request->SetConnectTimeout(kCheckConnectTimeout);
  request->SetLowSpeedTimeout(kCheckStallWindow);
  request->SetRequestTimeout(HttpClient::Instance().requestTimeout());
  request->Send();
}

const UpdateData* VersionUpgradeManager::GetUpdate(bool hotFix) {
  if (!mUpdateInfos) return nullptr;
  GameConfig* config = GameConfig::Singleton();
  for (const auto& slot : *mUpdateInfos) {
    if (!slot) continue;
    if (hotFix) {
      if (slot->updateType == 3 && config && config->CheckMainVersion(slot->version)) {
        return &*slot;
      }
    } else if (slot->updateType == 1 || slot->updateType == 2) {
      mHaveNewVersion = true;
      return &*slot;
    }
  }
  return nullptr;
}

std::string VersionUpgradeManager::FileUrl(std::string_view listUrl, std::string_view name) {
  // The name stays as the list gives it on disk and in the records; only the URL escapes it.
  const std::string_view folder = listUrl.substr(0, listUrl.rfind('/') + 1);
  return PathUtils::CombinePath(folder, PathUtils::EscapeUrlPath(name));
}

void VersionUpgradeManager::UpdateResource(std::optional<ContentList> queue, const std::string& version,
                                           SuccessedAction onSuccess, FailedAction onFailed, ProgressAction onProgress) {
  if (!queue) return;
  mSuccessedAction = std::move(onSuccess);
  mFailedAction = std::move(onFailed);
  mProgressAction = std::move(onProgress);
  const UpdateData* content = GetUpdate(true);
  if (!content || content->resourceUrl.empty()) {
    if (mFailedAction) mFailedAction(std::nullopt, DownloadError{DownLoadFailure::Transfer, "no content update is offered"});
    return;
  }
  PendingUpdate target{version, content->resourceUrl, *queue, mOfferedListSha256};
  try {
    // The records of the complete version first, then the target: a pending target always has
    // the last complete version's records to go back to.
    KeepPreviousRecords();
    // Recorded before the first file lands, so an interrupted update is finished before hand-over.
    target.Save(ContentLocation::CurrentFolder());
  } catch (const std::exception& e) {
    LogUtils::LogError(StringUtils::LinkText("the content update cannot start: ", e.what()));
    if (mFailedAction) mFailedAction(std::nullopt, DownloadError{DownLoadFailure::Storage, e.what()});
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
  Run(*mPending, datas.ResourceDatas() ? GetNeedUpdate(mPending->files) : mPending->files);
  return true;
}

FetchSize VersionUpgradeManager::SizeToFetch(const ContentList& queue) {
  const UpdateData* content = GetUpdate(true);
  DownLoadManager* downloads = DownLoadManager::Singleton();
  FetchSize size{queue.TotalSize(), 0};
  if (!content || content->resourceUrl.empty() || !downloads) return size;
  const bool signedList = ContentSignature::Required();
  size.total = 0;
  for (const ResInfo& entry : queue.entries()) {
    std::string source;
    const ResPatch* patch = UsablePatch(entry, signedList, &source);
    const std::int64_t travels = std::max<std::int64_t>(patch ? patch->size : entry.size, 0);
    const std::int64_t onDisk = std::min(
        travels, downloads->BytesOnDisk(FileUrl(content->resourceUrl, patch ? patch->name : entry.name), patch ? patch->md5 : entry.md5));
    // Sizes were bounded when the list was checked (1 TiB in all), so these sums stay small.
    size.total += travels;
    size.onDisk += onDisk;
  }
  return size;
}

namespace {
// The hot-fix cipher's files are patched on their plain bytes (their cipher text changes whole with
// one byte of the assembly). The IV rule is the loader's.
bool HotFixCipherFile(std::string_view name) {
  const std::string assembly = StringUtils::LinkText(GameConfig::methodName, ".bytes");
  return name == assembly || name == assembly + ".mdb";
}
std::string HotFixIv() {
  const std::string_view iv = HotFixSettings::Iv();
  return iv.empty() ? Unicode::Utf16Prefix(std::string(HotFixSettings::Key()), 16) : std::string(iv);
}
}  // namespace

const ResPatch* VersionUpgradeManager::UsablePatch(const ResInfo& entry, bool signedList, std::string* source) const {
  if (entry.patches.empty()) return nullptr;
  const ResInfo* local = datas.Find(entry.name);
  if (!local) return nullptr;
  for (const ResPatch& patch : entry.patches) {
    if (!ChecksumKey::SameText(patch.from, local->md5)) continue;
    if (patch.decrypted && !HotFixCipherFile(entry.name)) continue;
    if (signedList && patch.sha256.empty()) continue;  // a signed list's patch is checked like its files
    const std::string stored = MethodManager::GetResPath(entry.name);
    std::error_code ec;
    // A stored copy of another size than recorded has changed since: the patch would not apply.
    if (!std::filesystem::is_regular_file(stored, ec) || static_cast<std::int64_t>(std::filesystem::file_size(stored, ec)) != local->size || ec)
      return nullptr;
    if (source) *source = stored;
    return &patch;
  }
  return nullptr;
}


namespace {
constexpr const char* kInstalledList = StartupRecovery::kInstalledListFile.data();
// Beside the content folder: the last complete version's records, and the files the pending update
// replaced (hard links), until the update completes or is abandoned.
std::string PreviousFolder() { return ContentLocation::CurrentFolder() + ".previous"; }
// Beside version.json: which server list the installed content version came from, so the same
// version offered with other bytes is told apart from the one installed (and from a rolled-back one).
std::string InstalledListRecord() {
  return PathUtils::CombinePath(ContentLocation::CurrentFolder(), StartupRecovery::kInstalledListFile);
}
}  // namespace

std::string VersionUpgradeManager::InstalledListSha256(const std::string& version) const {
  const std::optional<JsonValue> record = JsonValue::Parse(FileUtils::ReadAllText(InstalledListRecord()));
  if (!record || !record->isObject() || record->GetString("version") != version) return {};
  return record->GetString("sha256").value_or("");
}

void VersionUpgradeManager::DropPendingUpdate() {
  if (!mPending) return;
  mPending.reset();
  PendingUpdate::Remove(ContentLocation::CurrentFolder());
  std::error_code ec;
  std::filesystem::remove_all(PreviousFolder(), ec);
}

void VersionUpgradeManager::KeepPreviousRecords() {
  namespace fs = std::filesystem;
  const std::string folder = ContentLocation::CurrentFolder(), previous = PreviousFolder();
  // A previous folder left by an update that completed or was dropped holds nothing of now.
  if (!mPending) fs::remove_all(previous);
  if (fs::exists(PathUtils::CombinePath(previous, "complete"))) return;  // kept by the update this one replaces
  fs::create_directories(PathUtils::CombinePath(previous, "files"));
  if (fs::exists(PathUtils::CombinePath(folder, "version.json")) || fs::exists(PathUtils::CombinePath(folder, "version.journal")))
    datas.Save();  // the journal folded in, so the one list file says it all
  for (const char* record : {"version.json", "serverVersion", kInstalledList}) {
    const std::string from = PathUtils::CombinePath(folder, record);
    if (fs::is_regular_file(from)) fs::copy_file(from, PathUtils::CombinePath(previous, record), fs::copy_options::overwrite_existing);
  }
  FileSystem::WriteFileDurable(PathUtils::CombinePath(previous, "complete"), "");
}

void VersionUpgradeManager::KeepPreviousFile(const std::string& name, const std::string& destination) {
  namespace fs = std::filesystem;
  const std::string kept = PathUtils::CombinePath(PathUtils::CombinePath(PreviousFolder(), "files"), name);
  std::error_code ec;
  if (!fs::is_regular_file(destination, ec) || fs::exists(kept, ec)) return;
  fs::create_directories(fs::path(kept).parent_path());
  // A second name for the same bytes: the download replaces the name in the content folder only.
  fs::create_hard_link(destination, kept, ec);
  if (ec) fs::copy_file(destination, kept);
}

bool VersionUpgradeManager::AbandonPendingUpdate(bool dropPartials) {
  namespace fs = std::filesystem;
  if (!mPending) return true;
  const std::string folder = ContentLocation::CurrentFolder(), previous = PreviousFolder();
  if (!fs::exists(PathUtils::CombinePath(previous, "complete"))) {
    LogUtils::LogError(StringUtils::LinkText("the content before the interrupted update to ", mPending->version,
                                             " is not kept; the update stays pending"));
    return false;
  }
  try {
    const fs::path files = PathUtils::CombinePath(previous, "files");
    // Every file kept, also those an earlier target of the same update replaced.
    std::set<std::string> restored;
    for (const auto& kept : fs::recursive_directory_iterator(files))
      if (kept.is_regular_file()) {
        const std::string name = fs::relative(kept.path(), files).generic_string();
        fs::rename(kept.path(), fs::path(folder) / name);
        restored.insert(name);
      }
    for (const ResInfo& entry : mPending->files.entries()) {
      // New with the update (nothing was kept of it): gone, so the packaged copy, if any, shows again.
      if (!restored.contains(entry.name)) fs::remove(PathUtils::CombinePath(folder, entry.name));
      if (!dropPartials) continue;
      DownLoadManager::DropPartial(FileUrl(mPending->resourceUrl, entry.name));
      for (const ResPatch& patch : entry.patches) DownLoadManager::DropPartial(FileUrl(mPending->resourceUrl, patch.name));
    }
    fs::remove(PathUtils::CombinePath(folder, "version.journal"));
    for (const char* record : {"version.json", "serverVersion", kInstalledList}) {
      const std::string kept = PathUtils::CombinePath(previous, record), placed = PathUtils::CombinePath(folder, record);
      if (fs::exists(kept)) {
        fs::rename(kept, placed);
      } else {
        fs::remove(placed);
      }
    }
  } catch (const std::exception& e) {
    LogUtils::LogError(StringUtils::LinkText("the content before the update to ", mPending->version,
                                             " cannot be put back: ", e.what()));
    return false;
  }
  LogUtils::LogWarning(StringUtils::LinkText("the interrupted update to ", mPending->version,
                                             " is abandoned; the last complete content runs"));
  DropPendingUpdate();
  datas.Load(GameConfig::methodName);
  return true;
}

// One content update under way: the queue, the files in flight and the finished files whose
// records wait for their group to be synced.
struct VersionUpgradeManager::ContentRun {
  DownLoadManager* downloads{nullptr};
  std::string listUrl;
  std::deque<ResInfo> queue;
  std::int64_t total{0};
  std::string version;
  std::string listSha256;
  std::map<std::string, std::int64_t> inFlight;  // URL -> bytes received so far
  std::set<std::string> inFlightKeys;              // their partial downloads' keys
  std::set<std::string> whole;                     // names whose patch failed: fetched whole
  std::optional<std::string> failedUrl;
  DownloadError failure;
  std::size_t host{0};  // 0: the list's host; n: mirrors[n - 1]
  std::vector<std::string> mirrors;  // the configured ones this run may use
  bool failed{false};
  bool finished{false};
  std::string folder;  // the content folder the files go to
  bool signedList{false};  // every file must match its entry's SHA-256
  std::unique_ptr<FileSystem::SyncGroup> group{std::make_unique<FileSystem::SyncGroup>()};
  std::vector<ResInfo> unrecorded;                 // written, not yet durable
  std::chrono::steady_clock::time_point groupStart{};
  // Groups being synced on a worker, oldest first; their entries are recorded once it is done.
  struct Syncing {
    std::future<void> done;
    std::vector<ResInfo> entries;
  };
  std::deque<Syncing> syncing;
};

void VersionUpgradeManager::Run(const PendingUpdate& target, ContentList queue) {
  auto run = std::make_shared<ContentRun>();
  mDownLoadedSize = 0;
  run->listUrl = target.resourceUrl;
  std::vector<ResInfo> files = queue.entries();
  run->queue.assign(std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  run->version = target.version;
  run->listSha256 = target.listSha256;
  run->downloads = DownLoadManager::Singleton();
  run->folder = ContentLocation::CurrentFolder();
  run->signedList = ContentSignature::Required();
  for (const ResInfo& entry : run->queue) {
    const ResPatch* patch = UsablePatch(entry, run->signedList, nullptr);
    run->total += std::max<std::int64_t>(patch ? patch->size : entry.size, 0);
  }
  // Signed content comes from https or the API host only, mirrors included.
  const GameConfig* config = GameConfig::Singleton();
  for (const std::string& mirror : contentMirrors)
    if (!run->signedList || ContentSignature::IsTrustedUrl(mirror, config ? config->ApiURL() : std::string())) {
      run->mirrors.push_back(mirror);
    } else {
      LogUtils::LogError(StringUtils::LinkText("a content mirror neither https nor the API host is not used: ", mirror));
    }
  mRun = run;  // a run still going is dropped: its handlers find they are no longer current
  if (run->listUrl.rfind('/') == std::string::npos) {
    run->failed = true;
    run->failedUrl = std::nullopt;
    run->failure = {DownLoadFailure::Transfer, "the list's address names no folder"};
  }
  Pump(run);
}

void VersionUpgradeManager::Pump(const std::shared_ptr<ContentRun>& run) {
  const bool multiplexed = HttpClient::Instance().Multiplexes(run->listUrl);
  const std::size_t parallel = std::max(1, multiplexed ? maxMultiplexedDownloads : maxParallelDownloads);
  // Files whose partial downloads share a key wait for the one in flight (they would share its
  // files); the files behind them go ahead meanwhile, looked for a short way down the queue.
  constexpr std::size_t kLookAhead = 64;
  while (!run->failed && run->inFlight.size() < parallel && !run->queue.empty()) {
    auto next = run->queue.begin();
    const auto end = run->queue.begin() + static_cast<std::ptrdiff_t>(std::min(kLookAhead, run->queue.size()));
    std::string url;
    for (; next != end; ++next) {
      url = RunFetchUrl(*run, *next, false);
      if (!run->inFlightKeys.count(PartialDownload::KeyOf(url))) break;
    }
    if (next == end) break;
    ResInfo entry = std::move(*next);
    run->queue.erase(next);
    StartFile(run, std::move(entry), false);
  }
  if (run->inFlight.empty() && (run->failed || run->queue.empty())) Finish(run);
}

void VersionUpgradeManager::FailRun(const std::shared_ptr<ContentRun>& run, const std::string& url, DownloadError error) {
  if (!run->failed) {
    run->failed = true;
    run->failedUrl = url;
    run->failure = std::move(error);
  }
}

std::string VersionUpgradeManager::RunFileUrl(const ContentRun& run, const ResInfo& entry, bool pastCache) {
  // Past the caches, the URL names the checksum: an edge that kept an old copy under the plain URL
  // has nothing under this one and asks the origin.
  std::string url = FileUrl(run.listUrl, entry.name);
  if (pastCache) url = StringUtils::LinkText(url, "?md5=", PathUtils::EscapeUrlPath(entry.md5));
  if (run.host > 0 && run.host <= run.mirrors.size()) url = ContentMirrors::OnHost(url, run.mirrors[run.host - 1]);
  return url;
}

std::string VersionUpgradeManager::RunFetchUrl(const ContentRun& run, const ResInfo& entry, bool pastCache) const {
  const ResPatch* patch = pastCache || run.whole.contains(entry.name) ? nullptr : UsablePatch(entry, run.signedList, nullptr);
  if (!patch) return RunFileUrl(run, entry, pastCache);
  std::string url = FileUrl(run.listUrl, patch->name);
  if (run.host > 0 && run.host <= run.mirrors.size()) url = ContentMirrors::OnHost(url, run.mirrors[run.host - 1]);
  return url;
}

void VersionUpgradeManager::StartFile(const std::shared_ptr<ContentRun>& run, ResInfo entry, bool pastCache) {
  const std::size_t host = run->host;
  const std::string url = RunFetchUrl(*run, entry, pastCache);
  if (!run->downloads) {
    LogUtils::LogError("no download manager is registered");
    FailRun(run, url, {DownLoadFailure::Transfer, "no download manager is registered"});
    return;
  }
  if (run->signedList && entry.sha256.empty()) {
    const std::string cause = StringUtils::LinkText("the signed list gives no SHA-256 for content file ", entry.name);
    LogUtils::LogError(cause);
    FailRun(run, url, {DownLoadFailure::Checksum, cause});
    return;
  }
  std::string source;
  const ResPatch* patch = pastCache || run->whole.contains(entry.name) ? nullptr : UsablePatch(entry, run->signedList, &source);
  const std::int64_t travels = std::max<std::int64_t>(patch ? patch->size : entry.size, 0);
  std::weak_ptr<ContentRun> weak = run;
  const std::string key = PartialDownload::KeyOf(url);
  std::weak_ptr<VersionUpgradeManager> self = weak_from_this();
  auto ended = [this, self, weak, url, key]() -> std::shared_ptr<ContentRun> {
    auto manager = self.lock();  // the manager outlives no process-wide reset
    auto current = weak.lock();
    if (!manager || !current || current != mRun || current->finished) return nullptr;
    current->inFlight.erase(url);
    current->inFlightKeys.erase(key);
    return current;
  };
  const std::string destination = PathUtils::CombinePath(run->folder, entry.name);
  auto onComplete = [this, ended, entry, destination, travels](const std::string& fileUrl) {
    auto current = ended();
    if (!current) return;
    try {
      current->group->Add(destination, current->folder);
      if (current->unrecorded.empty()) current->groupStart = std::chrono::steady_clock::now();
      current->unrecorded.push_back(entry);
      mDownLoadedSize += travels;
      CommitIfDue(current, false);
    } catch (const std::exception& e) {
      LogUtils::LogError(StringUtils::LinkText("content file ", entry.name, " cannot be stored: ", e.what()));
      FailRun(current, fileUrl, {DownLoadFailure::Storage, e.what()});
    }
    Pump(current);
  };
  const std::optional<std::int64_t> patchSize = patch ? std::optional(patch->size) : std::nullopt;
  auto onFail = [this, ended, entry, pastCache, host, patchSize](const std::string& fileUrl, const DownloadError& error) {
    auto current = ended();
    if (!current) return;
    if (patchSize && !current->failed) {
      // Whatever went wrong with the patch (its transfer included: a host without it, or one that
      // sends more than it is), the file itself is still there to fetch; nothing of the patch was
      // placed, and a partial patch stays for the next start.
      LogUtils::LogWarning(StringUtils::LinkText("content file ", entry.name, ": the patch failed (", error.cause,
                                                 "); fetching the whole file"));
      current->whole.insert(entry.name);
      current->total += std::max<std::int64_t>(entry.size, 0) - *patchSize;
      StartFile(current, entry, false);
      return;
    }
    if (error.kind == DownLoadFailure::Transfer && !current->failed) {
      // The host failed or stalled: it hands this file and the rest to the next one. Files that
      // were in flight on it when another already moved on follow without moving further.
      if (current->host == host && host < current->mirrors.size()) {
        ++current->host;
        LogUtils::LogWarning(StringUtils::LinkText("content host failed on ", entry.name, "; the rest comes from ",
                                                   current->mirrors[current->host - 1]));
      }
      if (current->host > host) {
        StartFile(current, entry, pastCache);
        return;
      }
    }
    if (error.kind == DownLoadFailure::Checksum && !pastCache && !entry.md5.empty() && !current->failed) {
      // A cache on the way may have served the copy of an earlier publish: once more from the origin.
      LogUtils::LogWarning(StringUtils::LinkText("content file ", entry.name,
                                                 " does not match its checksum; fetching it again past the caches"));
      StartFile(current, entry, true);
      return;
    }
    FailRun(current, fileUrl, error);
    Pump(current);
  };
  auto onProgress = [this, self, weak, url](std::int64_t downloaded, std::int64_t) {
    auto manager = self.lock();
    auto current = weak.lock();
    if (!manager || !current || current != mRun) return;
    if (auto it = current->inFlight.find(url); it != current->inFlight.end()) it->second = downloaded;
    // Files that finished while a long one streams are recorded on time, not when it ends.
    try {
      CommitIfDue(current, false);
    } catch (const std::exception& e) {
      LogUtils::LogError(StringUtils::LinkText("finished content files cannot be recorded: ", e.what()));
      FailRun(current, url, {DownLoadFailure::Storage, e.what()});
    }
    if (!mProgressAction) return;
    std::int64_t inFlight = 0;
    for (const auto& [ignored, bytes] : current->inFlight) inFlight += bytes;
    const double fraction =
        current->total > 0 ? static_cast<double>(mDownLoadedSize + inFlight) / static_cast<double>(current->total) : 0.0;
    mProgressAction(static_cast<float>(fraction));
  };
  run->inFlight.emplace(url, 0);
  run->inFlightKeys.insert(key);
  try {
    KeepPreviousFile(entry.name, destination);
    const DownloadExpectation file{.md5 = entry.md5, .size = entry.size, .sha256 = run->signedList ? entry.sha256 : std::string()};
    DownLoadManager::FileHandlers handlers{.onComplete = std::move(onComplete), .onFail = std::move(onFail), .onProgress = std::move(onProgress)};
    if (patch) {
      PatchJob job{.source = source,
                   .patch = {.md5 = patch->md5, .size = patch->size, .sha256 = run->signedList ? patch->sha256 : std::string()},
                   .result = file};
      if (patch->decrypted) {
        job.decode = [](ByteSpan cipher) { return Crypto::AesCbcDecrypt(AsBytes(HotFixSettings::Key()), AsBytes(HotFixIv()), cipher); };
        job.encode = [](ByteSpan plain) { return Crypto::AesCbcEncrypt(AsBytes(HotFixSettings::Key()), AsBytes(HotFixIv()), plain); };
      }
      run->downloads->HttpPatchToFile(url, std::move(job), destination, std::move(handlers));
    } else {
      run->downloads->HttpDownLoadToFile(url, destination, file, std::move(handlers));
    }
  } catch (const std::exception& e) {
    // A URL the transport refuses even escaped is a failed file, not an exception for the caller.
    run->inFlight.erase(url);
    run->inFlightKeys.erase(key);
    LogUtils::LogError(StringUtils::LinkText("content file ", entry.name, " cannot be requested: ", e.what()));
    FailRun(run, url, {DownLoadFailure::Transfer, e.what()});
  }
}

// A file counts as recorded only once its bytes are durable: the group's files are synced first,
// then their journal lines are appended and synced. Groups close after kGroupFiles files or
// kGroupAge, whichever comes first, and whenever the run ends.
// The syncing runs on a worker, so the transfers go on meanwhile; the records follow on the main
// thread once a group's sync has returned.
void VersionUpgradeManager::CommitIfDue(const std::shared_ptr<ContentRun>& run, bool now) {
  constexpr std::size_t kGroupFiles = 64;
  constexpr std::size_t kGroupsSyncing = 2;  // bounds the open files and the records held back
  constexpr auto kGroupAge = std::chrono::milliseconds(250);
  if (!run->unrecorded.empty() &&
      (now || run->unrecorded.size() >= kGroupFiles || std::chrono::steady_clock::now() - run->groupStart >= kGroupAge)) {
    std::shared_ptr<FileSystem::SyncGroup> group = std::move(run->group);
    run->group = std::make_unique<FileSystem::SyncGroup>();
    run->syncing.push_back({std::async(std::launch::async, [group] { group->Commit(); }), std::move(run->unrecorded)});
    run->unrecorded.clear();
  }
  while (!run->syncing.empty()) {
    ContentRun::Syncing& oldest = run->syncing.front();
    const bool wait = now || run->syncing.size() > kGroupsSyncing;
    if (!wait && oldest.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) break;
    std::vector<ResInfo> entries = std::move(oldest.entries);
    std::future<void> done = std::move(oldest.done);
    run->syncing.pop_front();
    done.get();  // a failed sync throws: none of that group is recorded
    for (const ResInfo& entry : entries) datas.Update(entry);
    datas.Commit();
  }
}

void VersionUpgradeManager::Finish(const std::shared_ptr<ContentRun>& run) {
  run->finished = true;
  if (mRun == run) mRun.reset();
  try {
    CommitIfDue(run, true);
    datas.Save();
  } catch (const std::exception& e) {
    LogUtils::LogError(StringUtils::LinkText("the content update cannot be recorded: ", e.what()));
    FailRun(run, run->failedUrl.value_or(std::string()), {DownLoadFailure::Storage, e.what()});
  }
  if (run->failed) {
    if (mFailedAction) mFailedAction(run->failedUrl, run->failure);
    return;
  }
  try {
    if (!run->listSha256.empty()) {
      JsonValue record = JsonValue::Object();
      record.Set("version", run->version);
      record.Set("sha256", run->listSha256);
      FileSystem::WriteFileDurable(InstalledListRecord(), record.Dump());
    }
    if (GameConfig* config = GameConfig::Singleton()) config->UpdateVersion(run->version);
    DropPendingUpdate();
  } catch (const std::exception& e) {
    // The files are in place; the record stays pending, so the next start completes it.
    LogUtils::LogError(StringUtils::LinkText("the content update cannot be recorded as complete: ", e.what()));
    if (mFailedAction) mFailedAction(std::nullopt, DownloadError{DownLoadFailure::Storage, e.what()});
    return;
  }
  if (mSuccessedAction) mSuccessedAction();
}

}  // namespace quorvel
