#include "launch/launcher.h"

#include <algorithm>
#include <cstdint>

#include "content/download_manager.h"
#include "content/r_asset_map_loader.h"
#include "hotfix/client_app.h"
#include "core/manager_center.h"
#include "hotfix/method_manager.h"
#include "core/content_location.h"
#include "core/game_config.h"
#include "core/global.h"
#include "launch/content_signature.h"
#include "launch/hotfix_file_check.h"
#include "hotfix/startup_recovery.h"
#include "core/host_message.h"
#include "util/string_utils.h"
#include "launch/hotfix_update_panel.h"
#include "launch/loading_panel.h"
#include "launch/server_value_check.h"
#include "launch/slow_network_notice.h"
#include "launch/release_update_panel.h"
#include "launch/version_upgrade_manager.h"
#include "logging/log_utils.h"
#include "engine/ui/engine_ui.h"
#include "platform/fs/file_system.h"
#include "platform/text/locale_format.h"
#include "engine/type_name.h"
#include "util/path_utils.h"

namespace quorvel {

Lancher::Lancher(std::vector<BaseLancherUI*> panels, std::span<const ManagerConstructorEntry> managerConstructors)
    : mManagerConstructors(managerConstructors) {
  // The loading panel must come first: the code that sets its text and progress looks only at the
  // front slot.
  for (BaseLancherUI* panel : panels) mPanels.emplace_back(panel);
}

void Lancher::onCreate() {
  engine().setOrientation(ScreenOrientation::LandscapeLeft);
  const std::string storage = engine().storage().persistentDataPath();
  try {
    PathUtils::DirectoryCreate(storage, true);
    FileSystem::ProbeWritableFolder(storage);
  } catch (const std::exception& e) {
    // Nothing of the start can work without it; a prompt that retries would only repeat.
    LogUtils::LogError(StringUtils::LinkText("cannot start: the storage folder ", storage, " is unusable: ", e.what()));
    mUpdateStatus = UpdateStatus::UpdateFailed;
    engine().Quit(1);
    return;
  }
  Tweens::Init(256);
  ManagerCenter::Singleton().Init(Global::strMethodName(), false, mManagerConstructors);
  if (StartupRecovery::AtStart())
    if (VersionUpgradeManager* versions = VersionUpgradeManager::Singleton()) versions->resourceData().Load(Global::strMethodName());
  ShowUI<LoadingPanel>();
  mReryCount = 0;
  mUpdateStatus = UpdateStatus::Notyet;
}

void Lancher::onFrame() {
  if (mUpdateStatus == UpdateStatus::Notyet && mReryCount < mMaxRetryCount) ReqUpdate();
  if (mUpdateStatus == UpdateStatus::Updated && !mPanelsLeft) LeaveToTheApplication();
  mNetwork.Frame(engine().unscaledTime(), Loading());
}

LoadingPanel* Lancher::Loading() const {
  return mPanels.empty() ? nullptr : dynamic_cast<LoadingPanel*>(mPanels.front().get());
}

void Lancher::LeaveToTheApplication() {
  const SceneNode* own = nullptr;
  for (const auto& slot : mPanels)
    if (const BaseLancherUI* panel = slot.get()) {
      own = &panel->node();
      while (own->parent()) own = own->parent();
      break;
    }
  // Once the application shows a canvas of its own, nothing of the launcher may show under it or
  // through its translucent parts. One that draws nothing gets a second: the loading line must not
  // go on saying the app is updating while it runs.
  bool appDraws = false;
  for (const auto& root : engine().rootNodes())
    if (root.get() != own && !root->destroyed() && root->activeInHierarchy() && root->GetComponent<UiCanvas>())
      appDraws = true;
  const double now = engine().unscaledTime();
  if (mHandedOverAt < 0) mHandedOverAt = now;
  if (!appDraws && now - mHandedOverAt < 1.0) return;
  mPanelsLeft = true;
  for (const auto& slot : mPanels)
    if (BaseLancherUI* panel = slot.get()) panel->node().setActive(false);
}

// Turns an exception from a step into a log line and false, so each caller picks its own fallback
// and nothing is thrown on to the engine.
bool Lancher::RunStep(std::string_view stage, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    LogUtils::LogError(StringUtils::LinkText("update flow: the ", stage, " failed: ", e.what()));
  } catch (...) {
    LogUtils::LogError(StringUtils::LinkText("update flow: the ", stage, " failed"));
  }
  return false;
}

void Lancher::ReqUpdate() {
  mUpdateStatus = UpdateStatus::PrePared;
  mNetwork.Start(SlowNetworkNotice::Stage::Check, engine().unscaledTime(), mReryCount + 1);
  VersionUpgradeManager* versions = VersionUpgradeManager::Singleton();
  if (!versions) {
    OnUpdateSuccessed();
    return;
  }
  WeakRef<Lancher> self(this);
  const bool asked = RunStep("version check", [&] {
    versions->ReqUpdateInfo([self](bool needUpdate) {
      if (Lancher* launcher = self.get()) launcher->OnUpdateInfo(needUpdate);
    });
  });
  // A check that could not be made is a failed check: the answer is "no update".
  if (!asked) OnUpdateInfo(false);
}

void Lancher::OnUpdateInfo(bool needUpdate) {
  mNetwork.Stop(Loading());
  if (!needUpdate) {
    HandOverOrResume();
    return;
  }
  mUpdateStatus = UpdateStatus::Updating;
  WeakRef<Lancher> self(this);
  auto exitAction = [self] {
    if (Lancher* launcher = self.get()) launcher->CheckContent();
  };
  bool shown = false;
  // A release prompt that cannot be shown counts as a missing one: the content check follows.
  const bool ok = RunStep("release check", [&] { shown = UpdateMainVersion(exitAction); });
  if (!ok || !shown) exitAction();
}

void Lancher::CheckContent() {
  bool started = false;
  // A throw counts as a failed attempt; a plain false means there is nothing to fetch or no way
  // to, and the start goes on.
  if (!RunStep("resource list download", [&] { started = UpdateHotFixVersion(); })) {
    OnUpdateFailed(std::nullopt);
    return;
  }
  if (!started) HandOverOrResume();
}

void Lancher::HandOverOrResume() {
  VersionUpgradeManager* versions = VersionUpgradeManager::Singleton();
  if (!versions || !versions->HasPendingUpdate()) {
    OnUpdateSuccessed();
    return;
  }
  // A server that answered without the pending version has withdrawn it (its files may be gone):
  // the update is abandoned and the last complete version runs.
  const UpdateData* offered = versions->GetUpdate(true);
  if (versions->lastCheckAnswered() && (!offered || offered->version != versions->pendingUpdate()->version) &&
      versions->AbandonPendingUpdate(true)) {
    OnUpdateSuccessed();
    return;
  }
  // An update an earlier run began has left the folder half way between two versions: the new
  // code must not run against it, so the update is finished from its stored target first. When it
  // cannot be (offline), it is put off and the last complete version runs.
  mUpdateStatus = UpdateStatus::Updating;
  if (LoadingPanel* loading = Loading()) loading->SetText("正在下载文件，请稍候...");
  mNetwork.Start(SlowNetworkNotice::Stage::Files, engine().unscaledTime());
  const bool ok = RunStep("content download", [&] {
    auto [onSuccess, onFailed, onProgress] = ContentActions();
    WeakRef<Lancher> self(this);
    auto putOff = [self, onFailed = std::move(onFailed)](const std::optional<std::string>& url, const DownloadError& error) {
      VersionUpgradeManager* manager = VersionUpgradeManager::Singleton();
      Lancher* launcher = self.get();
      if (launcher && manager && manager->AbandonPendingUpdate(false)) {
        launcher->OnUpdateSuccessed();
        return;
      }
      onFailed(url, error);
    };
    versions->ResumePendingUpdate(std::move(onSuccess), std::move(putOff), std::move(onProgress));
  });
  if (!ok) OnDownLoadFailed(std::nullopt, DownloadError{DownLoadFailure::Transfer, "the content download failed to start"});
}

std::tuple<VersionUpgradeManager::SuccessedAction, VersionUpgradeManager::FailedAction, VersionUpgradeManager::ProgressAction>
Lancher::ContentActions() {
  WeakRef<Lancher> self(this);
  return {[self] {
            if (Lancher* launcher = self.get()) launcher->OnUpdateSuccessed();
          },
          [self](const std::optional<std::string>& url, const DownloadError& error) {
            if (Lancher* launcher = self.get()) launcher->OnDownLoadFailed(url, error);
          },
          [self](float progress) {
            if (Lancher* launcher = self.get()) launcher->LoadingProgress(progress);
          }};
}

// False when there is no release, its address is refused or its panel is absent; OnUpdateInfo then
// goes on to the content check itself.
bool Lancher::UpdateMainVersion(std::function<void()> exitAction) {
  VersionUpgradeManager* versions = VersionUpgradeManager::Singleton();
  const UpdateData* release = versions ? versions->GetUpdate(false) : nullptr;
  if (!release) return false;
  if (!IsTrustedForSignedContent(release->setupUrl)) {
    LogUtils::LogError(StringUtils::LinkText("refused a release whose address is neither https nor the API host: ",
                                             release->setupUrl));
    return false;
  }
  auto* panel = ShowUI<ReleaseUpdatePanel>();
  if (!panel) {
    LogUtils::LogError("UpdateMainVersion Failed! ReleaseUpdatePanel is nil!");
    return false;
  }
  std::function<void()> exitHandler;
  // For launchType 1 the handler stays empty, so this method gives the panel no way on to the
  // content check. For other values it hides the panel and continues.
  if (release->launchType != 1) {
    WeakRef<ReleaseUpdatePanel> weakPanel(panel);
    exitHandler = [weakPanel, exitAction = std::move(exitAction)] {
      if (ReleaseUpdatePanel* p = weakPanel.get()) p->Hide();
      if (exitAction) exitAction();
    };
  }
  panel->SetUpdate(release->setupUrl, release->version, release->dec, std::move(exitHandler));
  return true;
}

bool Lancher::UpdateHotFixVersion() {
  VersionUpgradeManager* versions = VersionUpgradeManager::Singleton();
  const UpdateData* content = versions ? versions->GetUpdate(true) : nullptr;
  if (!content || content->resourceUrl.empty()) return false;
  DownLoadManager* downloads = DownLoadManager::Singleton();
  if (!downloads) return false;
  if (!IsTrustedForSignedContent(content->resourceUrl)) {
    LogUtils::LogError(StringUtils::LinkText("refused content whose address is neither https nor the API host: ",
                                             content->resourceUrl));
    OnUpdateFailed(content->resourceUrl);
    return true;
  }
  WeakRef<Lancher> self(this);
  mNetwork.Start(SlowNetworkNotice::Stage::List, engine().unscaledTime(), mReryCount + 1);
  auto request = downloads->HttpDownLoad(
      content->resourceUrl,
      [self, url = content->resourceUrl](const std::string&, Bytes bytes) {
        Lancher* launcher = self.get();
        if (!launcher) return;
        if (ContentSignature::Required()) {
          launcher->VerifyResourceList(url, std::move(bytes));
        } else {
          launcher->OnResourceList(bytes);
        }
      },
      [self](const std::string& url, const DownloadError&) {
        if (Lancher* launcher = self.get()) launcher->OnUpdateFailed(url);
      },
      {}, {}, false);
  LimitListStall(request);
  return true;
}

void Lancher::LimitListStall(const std::shared_ptr<HttpRequest>& request) {
  // A list is small: a server that sends it at a crawl is as good as gone, and the retries that
  // follow are better spent on a fresh connection (set before the request starts, in the next update).
  if (request) request->SetLowSpeedTimeout(kListStallWindow, kListLowestRate);
}

bool Lancher::IsTrustedForSignedContent(const std::string& url) {
  if (!ContentSignature::Required()) return true;
  // With a key set but no GameConfig there is no API host to compare with, so https alone is
  // accepted.
  const GameConfig* config = GameConfig::Singleton();
  return ContentSignature::IsTrustedUrl(url, config ? config->ApiURL() : std::string());
}

void Lancher::VerifyResourceList(const std::string& url, Bytes list) {
  DownLoadManager* downloads = DownLoadManager::Singleton();
  if (!downloads) {
    OnUpdateFailed(url);
    return;
  }
  const std::string signatureUrl = ContentSignature::SignatureUrl(url);
  WeakRef<Lancher> self(this);
  auto listBytes = std::make_shared<Bytes>(std::move(list));
  auto request = downloads->HttpDownLoad(
      signatureUrl,
      [self, listBytes, url, signatureUrl](const std::string&, Bytes signature) {
        Lancher* launcher = self.get();
        if (!launcher) return;
        const std::string_view text(reinterpret_cast<const char*>(signature.data()), signature.size());
        std::string why;
        const auto statement = ContentSignature::Verify(*listBytes, text, &why);
        if (!statement) {
          LogUtils::LogError(StringUtils::LinkText("the resource list's signature does not verify: ", signatureUrl, ": ", why));
          launcher->OnUpdateFailed(signatureUrl);
          return;
        }
        VersionUpgradeManager* versions = VersionUpgradeManager::Singleton();
        const UpdateData* content = versions ? versions->GetUpdate(true) : nullptr;
        GameConfig* config = GameConfig::Singleton();
        const std::string installed = config ? config->Version() : std::string();
        ContentSignature::Offer offer{content ? content->version : std::string(), installed,
                                      versions ? versions->InstalledListSha256(installed) : std::string(),
                                      ContentSignature::Now()};
        if (const auto refusal = ContentSignature::CheckOffer(*statement, offer)) {
          LogUtils::LogError(StringUtils::LinkText("refused the resource list ", url, ": ", *refusal));
          launcher->OnUpdateFailed(url);
          return;
        }
        launcher->OnResourceList(*listBytes);
      },
      [self, signatureUrl](const std::string&, const DownloadError&) {
        LogUtils::LogError(StringUtils::LinkText("the resource list is not signed (no signature at ", signatureUrl, ")"));
        if (Lancher* launcher = self.get()) launcher->OnUpdateFailed(signatureUrl);
      },
      {}, {}, false);
  LimitListStall(request);
}

void Lancher::OnResourceList(const Bytes& bytes) {
  mNetwork.Stop(Loading());
  try {
    // A list that is not one, or names a file outside the content folder, fails here: before the
    // prompt, and before anything is recorded as pending.
    auto list = ContentList::Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!list) {
      OnUpdateFailed(std::nullopt);
      return;
    }
    VersionUpgradeManager* versions = VersionUpgradeManager::Singleton();
    const std::string listSha256 = ContentSignature::Sha256Hex(bytes);
    // A version rolled back here is not taken again for a while, unless it comes with other bytes.
    if (const UpdateData* content = versions->GetUpdate(true);
        content && StartupRecovery::IsBad(content->version, listSha256, ContentSignature::Now())) {
      LogUtils::LogWarning(StringUtils::LinkText("content ", content->version,
                                                 " was rolled back on this device; not taken again yet"));
      HandOverOrResume();
      return;
    }
    versions->SetOfferedListSha256(listSha256);
    ContentList queue = versions->GetNeedUpdate(*list);
    if (queue.empty()) {
      versions->DropPendingUpdate();  // the folder matches the newest list
      OnUpdateSuccessed();
      return;
    }
    auto* panel = ShowUI<HotfixUpdatePanel>();
    if (!panel) {
      OnUpdateFailed(std::nullopt);
      return;
    }
    WeakRef<Lancher> self(this);
    const FetchSize size = VersionUpgradeManager::Singleton()->SizeToFetch(queue);
    panel->ShowUpdatePanel(
        std::move(queue),
        [self](std::optional<ContentList> confirmed) {
          if (Lancher* launcher = self.get()) launcher->UpdateResource(std::move(confirmed));
        },
        size);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    HandOverOrResume();
  }
}

void Lancher::UpdateResource(std::optional<ContentList> queue) {
  LoadingPanel* loading = Loading();
  VersionUpgradeManager* versions = VersionUpgradeManager::Singleton();
  const UpdateData* content = versions ? versions->GetUpdate(true) : nullptr;
  if (!queue || !loading || !versions) {
    OnUpdateSuccessed();
    return;
  }
  if (!HasRoomFor(*queue)) return;
  loading->SetText("正在下载文件，请稍候...");
  mNetwork.Start(SlowNetworkNotice::Stage::Files, engine().unscaledTime());
  const bool ok = RunStep("content download", [&] {
    auto [onSuccess, onFailed, onProgress] = ContentActions();
    versions->UpdateResource(std::move(queue), content ? content->version : std::string(), std::move(onSuccess),
                             std::move(onFailed), std::move(onProgress));
  });
  if (!ok) OnDownLoadFailed(std::nullopt, DownloadError{DownLoadFailure::Transfer, "the content download failed to start"});
}

void Lancher::LoadingProgress(float value) {
  LoadingPanel* loading = Loading();
  if (loading) loading->SetProgress(value);
  mNetwork.Moved(engine().unscaledTime(), loading);
}

BaseLancherUI* Lancher::ShowUI(const std::type_info& panelClass) {
  // Compares the exact class by its short name. The loading panel is not hidden when another panel
  // is asked for, so it stays behind a prompt; other panels are hidden. The result is null when no
  // live panel has the class.
  const std::string wanted = TypeName::Short(panelClass);
  BaseLancherUI* shown = nullptr;
  for (const auto& slot : mPanels) {
    BaseLancherUI* panel = slot.get();
    if (!panel) continue;
    if (TypeName::Short(typeid(*panel)) == wanted) {
      panel->Show();
      shown = panel;
    } else if (!dynamic_cast<LoadingPanel*>(panel)) {
      panel->Hide();
    }
  }
  return shown;
}

void Lancher::OnUpdateFailed(const std::optional<std::string>&) {
  mNetwork.Stop(Loading());
  ++mReryCount;
  if (mReryCount >= mMaxRetryCount) {
    ShowFailurePrompt(
        "下载文件失败，请点击重试！\r\n\r\n<color=#FD3E58FF><size=22>请检查网络，或是否对应用开启了网络权限</size></color>");
  } else {
    mUpdateStatus = UpdateStatus::Notyet;
  }
}

void Lancher::OnDownLoadFailed(const std::optional<std::string>& url, const DownloadError& error) {
  mReryCount = mMaxRetryCount;
  if (error.kind == DownLoadFailure::Storage) {
    // The disk, not the network: the cause is in the log; the prompt must not send the student
    // off to check the network.
    ShowFailurePrompt(
        "文件写入失败，请点击重试！\r\n\r\n<color=#FD3E58FF><size=22>请检查存储空间，或是否对应用开启了存储权限</size></color>");
    return;
  }
  OnUpdateFailed(url);
}

void Lancher::ShowFailurePrompt(std::string_view message) {
  mNetwork.Stop(Loading());
  mUpdateStatus = UpdateStatus::UpdateFailed;
  if (auto* panel = ShowUI<HotfixUpdatePanel>()) {
    WeakRef<Lancher> self(this);
    panel->ShowUpdateFailedPanel(message, [self] {
      if (Lancher* launcher = self.get()) launcher->ReTry();
    });
  }
}

bool Lancher::HasRoomFor(const ContentList& queue) {
  // Sizes come from the server's list: negative ones count as nothing and the sum saturates.
  constexpr std::uint64_t kMargin = 8u << 20;  // records, logs, the lists themselves
  std::uint64_t total = 0, largest = 0;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const std::int64_t entrySize = queue.list()[i].size;
    const std::uint64_t size = entrySize > 0 ? static_cast<std::uint64_t>(entrySize) : 0;
    total = size > UINT64_MAX - total ? UINT64_MAX : total + size;
    largest = std::max(largest, size);
  }
  // Each file is whole in the temporary folder before its copy lands in the content folder.
  const std::uint64_t needed = total > UINT64_MAX - largest - kMargin ? UINT64_MAX : total + largest + kMargin;
  const std::optional<std::uint64_t> free = FileSystem::FreeSpace(ContentLocation::CurrentFolder());
  if (!free || *free >= needed) return true;
  auto megabytes = [](std::uint64_t bytes) { return LocaleFormat::Number(static_cast<double>(bytes) / 1048576.0, 2); };
  LogUtils::LogError(StringUtils::LinkText("not enough storage for the content update: ", needed, " bytes needed, ",
                                           *free, " free"));
  ShowFailurePrompt(StringUtils::LinkText("存储空间不足，请清理后重试！\r\n\r\n<color=#FD3E58FF><size=22>需要", megabytes(needed),
                                          "MB，可用", megabytes(*free), "MB</size></color>"));
  return false;
}

void Lancher::ReTry() {
  ShowUI<LoadingPanel>();
  // A new round gets the full number of attempts and begins again at the version check.
  mReryCount = 0;
  mUpdateStatus = UpdateStatus::Notyet;
}

void Lancher::OnUpdateSuccessed() {
  mNetwork.Stop(Loading());
  VersionUpgradeManager* versions = VersionUpgradeManager::Singleton();
  if (!mHotFixFileChecked && versions) {
    // Once per start: a file dropped here is fetched by the retry, or the packaged copy runs.
    mHotFixFileChecked = true;
    std::optional<Bytes> checked;
    if (!HotFixFileCheck::Verify(versions->resourceData(), &checked)) {
      ReTry();
      return;
    }
    if (MethodManager* loader = MethodManager::Singleton(); loader && checked)
      loader->UseCheckedHotFixFile(HotFixFileCheck::DownloadedPath(), std::move(*checked));
  }
  mUpdateStatus = UpdateStatus::Updated;
  RAssetMapLoader::Deserialize(ContentLocation::ResPath("resourceinfo"));
  StartupRecovery::BeforeHandOver();
  try {
    if (MethodManager* loader = MethodManager::Singleton()) loader->Init();
  } catch (const std::exception& e) {
    // An assembly that will not load is a failed start, not a failed download: retrying the
    // download cannot mend it, and no client application may run without its code.
    LogUtils::LogException(e);
    StartupRecovery::OnStartFailed(StringUtils::LinkText("its assembly does not load: ", e.what()));
    return;
  }
  StartupRecovery::Arm();
  ClientApp::Singleton();
  if (const auto& version = StartupRecovery::RolledBack()) {
    // Heard by the hot-fix listeners once the packaged application has registered them.
    engine().PostHostMessage(std::string(HostMessage::kDispatcherNode), "ClientCallBack",
                             HostMessage::Envelope("hotfixRolledBack", {{"version", *version}}));
  }
}

}  // namespace quorvel
