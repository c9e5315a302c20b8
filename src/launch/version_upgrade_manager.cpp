#include "launch/version_upgrade_manager.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "content/download_manager.h"
#include "util/file_utils.h"
#include "util/path_utils.h"
#include "core/manager_center.h"
#include "core/content_location.h"
#include "launch/content_signature.h"
#include "launch/server_value_check.h"
#include "hotfix/startup_recovery.h"
#include "core/game_config.h"
#include "logging/log_utils.h"
#include "net/network_manager.h"
#include "platform/engine.h"
#include "platform/json.h"
#include "platform/prefs_store.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
// With a signing key, every file must match the SHA-256 its signed list gives; without, nothing is asked.
bool MatchesSignedDigest(const ResInfo& entry, const Bytes& bytes) {
  if (!ContentSignature::Required()) return true;
  if (entry.sha256.empty()) return false;
  std::string expected = entry.sha256;
  for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ContentSignature::Sha256Hex(bytes) == expected;
}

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

VersionUpgradeManager::VersionUpgradeManager() { datas.Load(GameConfig::methodName); }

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
  auto onReply = [self = weak_from_this(), handler](const std::string& text) {
    auto manager = self.lock();
    if (!manager) return;
    bool needUpdate = false;
    try {
      if (auto reply = UpdateDatas::FromJson(text); reply && reply->data && !reply->data->empty()) {
        manager->mUpdateInfos = std::move(reply->data);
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
      if (slot->updateType == 3 && config && config->CheckMainVersion(slot->version)) {
        // A version rolled back on this device is not offered again; a newer one is.
        if (StartupRecovery::IsBad(slot->version)) continue;
        return &*slot;
      }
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
  if (ServerValueCheck::IsReservedName(name)) return false;  // would overwrite the shell's own records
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
  const std::int64_t total = ServerValueCheck::TotalSize(*queue);
  const UpdateData* content = GetUpdate(true);
  if (!content || content->resourceUrl.empty()) {
    if (mFailedAction) mFailedAction(std::nullopt);
    return;
  }
  mDownLoadedSize = 0;
  std::string baseUrl = content->resourceUrl;
  baseUrl = baseUrl.substr(0, baseUrl.rfind('/') + 1);
  NextFile(DownLoadManager::Singleton(), std::move(baseUrl), std::move(*queue), total, version);
}

std::int64_t VersionUpgradeManager::BytesOnDisk(const std::deque<ResInfo>& queue) {
  const UpdateData* content = GetUpdate(true);
  DownLoadManager* downloads = DownLoadManager::Singleton();
  if (!content || content->resourceUrl.empty() || !downloads) return 0;
  const std::string baseUrl = content->resourceUrl.substr(0, content->resourceUrl.rfind('/') + 1);
  std::int64_t bytes = 0;
  for (const ResInfo& entry : queue)
    if (IsSafeEntryName(entry.name)) {
      const std::int64_t add = std::min(std::max<std::int64_t>(entry.size, 0),
                                        downloads->BytesOnDisk(PathUtils::CombinePath(baseUrl, entry.name), entry.md5));
      bytes = add > std::numeric_limits<std::int64_t>::max() - bytes ? std::numeric_limits<std::int64_t>::max() : bytes + add;
    }
  return bytes;
}

void VersionUpgradeManager::NextFile(DownLoadManager* downloads, std::string baseUrl, std::deque<ResInfo> queue,
                                     std::int64_t total, std::string version) {
  if (baseUrl.empty()) return;
  if (queue.empty()) {
    if (GameConfig* config = GameConfig::Singleton()) config->UpdateVersion(version);
    if (mSuccessedAction) mSuccessedAction();
    return;
  }
  ResInfo entry = std::move(queue.front());
  queue.pop_front();
  const std::string url = PathUtils::CombinePath(baseUrl, entry.name);
  if (!IsSafeEntryName(entry.name)) {
    LogUtils::LogError(StringUtils::LinkText("refused a content file whose name leaves the content folder: ", entry.name));
    if (mFailedAction) mFailedAction(url);
    return;
  }
  if (!downloads) {
    LogUtils::LogError("no download manager is registered");
    if (mFailedAction) mFailedAction(url);
    return;
  }
  // The rest of the queue moves along from file to file: copying it per file made long updates quadratic.
  std::weak_ptr<VersionUpgradeManager> self = weak_from_this();
  auto onComplete = [self, downloads, baseUrl, queue = std::move(queue), total, version, entry](const std::string& fileUrl,
                                                                                                Bytes bytes) mutable {
    auto manager = self.lock();
    if (!manager) return;
    if (!MatchesSignedDigest(entry, bytes)) {
      LogUtils::LogError(StringUtils::LinkText("content file does not match the SHA-256 of the signed list: ", fileUrl));
      if (manager->mFailedAction) manager->mFailedAction(fileUrl);
      return;
    }
    try {
      FileUtils::WriteAllBytes(PathUtils::CombinePath(ContentLocation::CurrentFolder(), entry.name), ByteSpan(bytes));
      manager->datas.Update(entry);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      if (manager->mFailedAction) manager->mFailedAction(fileUrl);
      return;
    }
    manager->mDownLoadedSize += static_cast<std::int64_t>(bytes.size());
    manager->NextFile(downloads, std::move(baseUrl), std::move(queue), total, std::move(version));
  };
  auto onFail = [self](const std::string& fileUrl) {
    auto manager = self.lock();
    if (manager && manager->mFailedAction) manager->mFailedAction(fileUrl);
  };
  auto onProgress = [self, total](std::int64_t downloaded, std::int64_t) {
    auto manager = self.lock();
    if (!manager || !manager->mProgressAction) return;
    const double fraction =
        total > 0 ? static_cast<double>(manager->mDownLoadedSize + downloaded) / static_cast<double>(total) : 0.0;
    manager->mProgressAction(static_cast<float>(fraction));
  };
  downloads->HttpDownLoad(url, std::move(onComplete), std::move(onFail), std::move(onProgress), entry.md5, true, entry.size);
}

}  // namespace quorvel
