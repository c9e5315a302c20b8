// DownloaderManagerLog: writes each download event as an information line to the engine's log.
#pragma once

#include "content/i_download_manager_log.h"

namespace quorvel {

class DownloaderManagerLog : public IDownLoadManagerLog {
 public:
  void LogDownloadComplete(const std::string& url) override;
  void LogDownloadStarted(const std::string& url) override;
  void LogDownloadFail(const std::string& url) override;
};

}  // namespace quorvel
