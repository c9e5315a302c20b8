// Lancher: drives the start of the app. It sets the process up, asks the version service whether
// the app or its content is out of date, lets the user take a release or content update, retries
// failed content checks, and hands over to the hot-fix application.
//
//   engine.CreateNode("Lancher").AddComponent<Lancher>(std::vector<BaseLancherUI*>{&loading, &content, &release});
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "core/manager_constructor_entry.h"
#include "launch/base_launcher_ui.h"
#include "launch/content_list.h"
#include "launch/res_info.h"
#include "launch/slow_network_notice.h"
#include "launch/update_status.h"
#include "launch/version_upgrade_manager.h"
#include "platform/crypto/crypto.h"
#include "platform/http/http.h"

namespace quorvel {

class Lancher : public Component {
 public:
  static constexpr int mMaxRetryCount = 5;
  // The lists fail once they come slower than kListLowestRate bytes a second for the window.
  static constexpr std::chrono::seconds kListStallWindow{10};
  static constexpr std::int64_t kListLowestRate = 64;

  // The panels of the scene; the loading panel first (a slot may be empty).
  // `managerConstructors`: the application's table, searched by the registry at onCreate.
  Lancher(std::vector<BaseLancherUI*> panels, std::span<const ManagerConstructorEntry> managerConstructors);

  void onCreate() override;
  void onFrame() override;

  void ReqUpdate();
  bool UpdateMainVersion(std::function<void()> exitAction);
  bool UpdateHotFixVersion();
  void UpdateResource(std::optional<ContentList> queue);
  void LoadingProgress(float value);
  // Shows the panel of that class and hides the others but the loading panel.
  BaseLancherUI* ShowUI(const std::type_info& panelClass);
  template <class T>
  T* ShowUI() {
    return static_cast<T*>(ShowUI(typeid(T)));
  }
  void OnUpdateSuccessed();
  void OnUpdateFailed(const std::optional<std::string>& url);
  void OnDownLoadFailed(const std::optional<std::string>& url, const DownloadError& error);
  void ReTry();

  UpdateStatus updateStatus() const { return mUpdateStatus; }
  int retryCount() const { return mReryCount; }

 private:
  void OnUpdateInfo(bool needUpdate);
  // The content check after the release prompt (or without one).
  void CheckContent();
  // Hand-over when no update is under way; otherwise the pending update is resumed.
  void HandOverOrResume();
  // The failure prompt with `message`; its retry starts the version check again.
  void ShowFailurePrompt(std::string_view message);
  // False, after showing the storage prompt, when the queue's files do not fit the free space.
  bool HasRoomFor(const ContentList& queue);
  // The success, failure and progress actions of a content download run by this launcher.
  std::tuple<VersionUpgradeManager::SuccessedAction, VersionUpgradeManager::FailedAction,
             VersionUpgradeManager::ProgressAction>
  ContentActions();
  // After the hand-over: hides every panel once the application has a canvas of its own.
  void LeaveToTheApplication();
  // Runs one step of the update flow; an exception is logged as an error naming the stage and the
  // cause, and gives false so the caller takes that stage's failure path.
  static bool RunStep(std::string_view stage, const std::function<void()>& step);
  void OnResourceList(const Bytes& bytes);
  // Fetches "<url>.sig" and hands the list on only when it verifies against the build's key.
  void VerifyResourceList(const std::string& url, Bytes list);
  // Any address while content is unsigned; with a key, https or the configured API host only.
  static bool IsTrustedForSignedContent(const std::string& url);

  LoadingPanel* Loading() const;
  static void LimitListStall(const std::shared_ptr<HttpRequest>& request);

  int mReryCount{0};
  SlowNetworkNotice mNetwork{};  // "网络较慢…" on the loading line
  std::vector<WeakRef<BaseLancherUI>> mPanels;
  std::span<const ManagerConstructorEntry> mManagerConstructors;
  bool mHotFixFileChecked{false};
  UpdateStatus mUpdateStatus{UpdateStatus::Notyet};
  bool mPanelsLeft{false};  // the panels were hidden for the application's screen
  double mHandedOverAt{-1};  // unscaled time of the first frame after the hand-over
};

}  // namespace quorvel
