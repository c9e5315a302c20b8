#include "content/downloader_manager_log.h"

#include "engine/engine.h"
#include "platform/http/http_types.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
// Straight to the engine's logger: these lines are captured by the log files whatever the switch.
// Addresses lose their credentials and query (tokens, signatures) first.
void Write(std::string_view prefix, const std::string& url) {
  if (Engine* engine = Engine::Current()) engine->log().Write(LogType::Log, StringUtils::LinkText(prefix, UrlForLog(url)));
}
}  // namespace

void DownloaderManagerLog::LogDownloadComplete(const std::string& url) { Write("LogDownloadComplete: ", url); }
void DownloaderManagerLog::LogDownloadStarted(const std::string& url) { Write("LogDownloadStarted: ", url); }
void DownloaderManagerLog::LogDownloadFail(const std::string& url) { Write("LogDownloadFail: ", url); }

}  // namespace quorvel
