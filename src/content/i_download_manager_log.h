// IDownLoadManagerLog: where the download manager reports starts, successes and failures.
#pragma once

#include <string>

namespace quorvel {

class IDownLoadManagerLog {
 public:
  virtual ~IDownLoadManagerLog() = default;
  virtual void LogDownloadComplete(const std::string& url) = 0;
  virtual void LogDownloadStarted(const std::string& url) = 0;
  virtual void LogDownloadFail(const std::string& url) = 0;
};

}  // namespace quorvel
