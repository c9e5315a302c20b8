// VersionUpgradeManager: asks the API server which updates exist, keeps the reply's entries, picks
// the one the launcher asks for, and downloads changed content files (four at a time), recording
// each finished file once its bytes are durable. The update's target is kept as pending until it
// is complete, so an interrupted one is finished before hand-over.
//
//   auto* versions = VersionUpgradeManager::Singleton();
//   versions->ReqUpdateInfo([](bool needUpdate) { ... });
//   const UpdateData* content = versions->GetUpdate(true);
//   versions->UpdateResource(versions->GetNeedUpdate(*ContentList::Decode(listText)), content->version, onDone,
//                            onFail, onProgress);
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/download_manager.h"
#include "core/i_manager.h"
#include "launch/content_list.h"
#include "launch/pending_update.h"
#include "launch/resource_data.h"
#include "launch/update_data.h"

namespace quorvel {

class VersionUpgradeManager : public IManager, public std::enable_shared_from_this<VersionUpgradeManager> {
 public:
  // The failed file's URL (none when the run failed before or after its files), and why.
  using FailedAction = std::function<void(const std::optional<std::string>& url, const DownloadError& error)>;
  using SuccessedAction = std::function<void()>;
  using ProgressAction = std::function<void(float progress)>;

  static constexpr std::string_view mUpdateInterfaceName = "/student/version/check";
  // The check's own limits: a connection up within kCheckConnectTimeout, and no stretch of
  // kCheckStallWindow without a byte of the answer.
  static constexpr std::chrono::seconds kCheckConnectTimeout{10};
  static constexpr std::chrono::seconds kCheckStallWindow{10};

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
  ContentList GetNeedUpdate(const ContentList& server) const { return server.Select(datas.NeedUpdate(server.list())); }
  void UpdateResource(std::optional<ContentList> queue, const std::string& version, SuccessedAction onSuccess,
                      FailedAction onFailed, ProgressAction onProgress);
  // Resumes the update recorded as pending (an earlier start was interrupted) from its stored
  // target, with the same actions as UpdateResource; false when none is pending.
  bool ResumePendingUpdate(SuccessedAction onSuccess, FailedAction onFailed, ProgressAction onProgress);
  bool HasPendingUpdate() const { return mPending.has_value(); }
  // The content folder matches the newest server list: whatever was pending is done with.
  void DropPendingUpdate();
  // The pending update is not finished now (the server no longer offers it, or cannot be asked):
  // the files it replaced go back, the files it added go, and its records are dropped, so the last
  // complete version runs. With `dropPartials` its partial downloads go too (a withdrawn version).
  // False (logged) when the earlier files are not there to put back; the pending update then stays.
  bool AbandonPendingUpdate(bool dropPartials);
  const std::optional<PendingUpdate>& pendingUpdate() const { return mPending; }
  // Whether the last version request was answered with a readable reply (false: it failed).
  bool lastCheckAnswered() const { return mLastCheckAnswered; }
  // The signed list the next UpdateResource comes from (its SHA-256, once the launcher verified it).
  void SetOfferedListSha256(std::string sha256) { mOfferedListSha256 = std::move(sha256); }
  // The SHA-256 of the signed list the installed content of `version` came from; empty when none
  // is recorded (packaged content, an unsigned update).
  std::string InstalledListSha256(const std::string& version) const;
  // What the queue's download costs: a file whose stored copy a patch of its entry applies to
  // counts the patch; partial downloads of the same version (files or patches) are continued from
  // instead of fetched again.
  FetchSize SizeToFetch(const ContentList& queue);
  void SetUpdateInfo(std::optional<std::vector<std::optional<UpdateData>>> infos) { mUpdateInfos = std::move(infos); }
  bool HaveNewVersion() const { return mHaveNewVersion; }

  ResourceData& resourceData() { return datas; }
  const std::optional<std::vector<std::optional<UpdateData>>>& updateInfos() const { return mUpdateInfos; }

  // Content files fetched at once over kept-alive connections; 1 fetches strictly in queue order.
  int maxParallelDownloads{4};
  // In flight once the content host answered over HTTP/2: the files then share one connection, and
  // on a link of long round trips it is the number in flight that sets the pace of small files.
  int maxMultiplexedDownloads{32};
  // Hosts that serve the same files as the list's (ContentMirrors), tried in order when it fails.
  std::vector<std::string> contentMirrors;

 private:
  struct ContentRun;
  // A content file's URL: its name, escaped, in the folder of the list at listUrl.
  static std::string FileUrl(std::string_view listUrl, std::string_view name);
  void Run(const PendingUpdate& target, ContentList queue);
  void Pump(const std::shared_ptr<ContentRun>& run);
  // The URL of a file of the run: on the run's current host, past the caches when asked.
  static std::string RunFileUrl(const ContentRun& run, const ResInfo& entry, bool pastCache);
  // Where a file of the run comes from: its patch when one applies (and it has not failed in this
  // run), else the file itself.
  std::string RunFetchUrl(const ContentRun& run, const ResInfo& entry, bool pastCache) const;
  // The patch of entry that applies to the stored copy of its file (recorded in the local list at
  // the patch's source version, a plain file; `source` receives its path), or null.
  const ResPatch* UsablePatch(const ResInfo& entry, bool signedList, std::string* source) const;
  void StartFile(const std::shared_ptr<ContentRun>& run, ResInfo entry, bool pastCache);
  void FailRun(const std::shared_ptr<ContentRun>& run, const std::string& url, DownloadError error);
  void CommitIfDue(const std::shared_ptr<ContentRun>& run, bool now);
  void Finish(const std::shared_ptr<ContentRun>& run);
  // The last complete version's records, kept beside the content folder before an update starts.
  void KeepPreviousRecords();
  // A second name for a file the update is about to replace. Throws std::filesystem::filesystem_error.
  void KeepPreviousFile(const std::string& name, const std::string& destination);

  ResourceData datas;
  std::optional<std::vector<std::optional<UpdateData>>> mUpdateInfos;
  FailedAction mFailedAction;
  SuccessedAction mSuccessedAction;
  ProgressAction mProgressAction;
  std::int64_t mDownLoadedSize{0};
  std::shared_ptr<ContentRun> mRun;
  std::optional<PendingUpdate> mPending;  // the update under way, or interrupted by an earlier run
  std::string mOfferedListSha256;
  bool mLastCheckAnswered{false};
  bool mHaveNewVersion{false};
};

}  // namespace quorvel
