// VersionUpgradeManager: asks the API server which updates exist, keeps the reply's entries, picks
// the one the launcher asks for, and downloads changed content files one after another, recording
// each finished file.
//
//   auto* versions = VersionUpgradeManager::Singleton();
//   versions->ReqUpdateInfo([](bool needUpdate) { ... });
//   const UpdateData* content = versions->GetUpdate(true);
//   versions->UpdateResource(versions->GetNeedUpdate(serverList), content->version, onDone, onFail, onProgress);
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/i_manager.h"
#include "launch/resource_data.h"
#include "launch/update_data.h"

namespace quorvel {

class DownLoadManager;

class VersionUpgradeManager : public IManager, public std::enable_shared_from_this<VersionUpgradeManager> {
 public:
  using FailedAction = std::function<void(const std::optional<std::string>& url)>;
  using SuccessedAction = std::function<void()>;
  using ProgressAction = std::function<void(float progress)>;

  static constexpr std::string_view mUpdateInterfaceName = "/student/version/check";

  // Loads the local resource version list.
  VersionUpgradeManager();
  // Registry lookup: the registered manager, or null.
  static VersionUpgradeManager* Singleton();
  void UnInit() override {}

  // Sends the version request; the handler receives true when the reply holds at least one entry.
  void ReqUpdateInfo(std::function<void(bool)> handler);
  // The request body (exposed for the tests of its key order).
  std::string BuildRequestBody() const;
  // Content entry (hotFix true: type 3 of the installed main version) or release entry (type 1 or 2).
  const UpdateData* GetUpdate(bool hotFix);
  std::deque<ResInfo> GetNeedUpdate(const std::vector<ResInfo>& server) const { return datas.NeedUpdate(server); }
  void UpdateResource(std::optional<std::deque<ResInfo>> queue, const std::string& version, SuccessedAction onSuccess,
                      FailedAction onFailed, ProgressAction onProgress);
  // Bytes of the queue's files already on disk as partial downloads of the same version, which a
  // download continues from instead of fetching them again.
  std::int64_t BytesOnDisk(const std::deque<ResInfo>& queue);
  void SetUpdateInfo(std::optional<std::vector<std::optional<UpdateData>>> infos) { mUpdateInfos = std::move(infos); }
  bool HaveNewVersion() const { return mHaveNewVersion; }

  ResourceData& resourceData() { return datas; }
  const std::optional<std::vector<std::optional<UpdateData>>>& updateInfos() const { return mUpdateInfos; }

  // Whether a list entry's name stays inside the content folder: no "..", no absolute, drive or
  // backslash form, no empty segment, no NUL.
  static bool IsSafeEntryName(std::string_view name);

 private:
  void NextFile(DownLoadManager* downloads, std::string baseUrl, std::deque<ResInfo> queue, std::int64_t total,
                std::string version);

  ResourceData datas;
  std::optional<std::vector<std::optional<UpdateData>>> mUpdateInfos;
  FailedAction mFailedAction;
  SuccessedAction mSuccessedAction;
  ProgressAction mProgressAction;
  std::int64_t mDownLoadedSize{0};
  bool mHaveNewVersion{false};
};

}  // namespace quorvel
