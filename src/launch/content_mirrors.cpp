/*
 * Reads the hosts in the config's contentMirrors array and moves a file's URL onto one of them.
 * Both steps rest on PathStart, the index where a URL's path begins: Load uses it to refuse
 * entries that have a path, OnHost to keep everything from that index on. An entry that fails
 * costs only itself, while an exception that reaches the outer catch ends the reading and keeps
 * the hosts gathered so far.
 */
#include "launch/content_mirrors.h"

#include <filesystem>

#include "logging/log_utils.h"
#include "platform/http/http.h"
#include "platform/json/json.h"
#include "util/file_utils.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {

// Where the path of an absolute URL starts (its length when it has none).
std::size_t PathStart(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return 0;
  const std::size_t slash = url.find('/', scheme + 3);
  return slash == std::string_view::npos ? url.size() : slash;
}

}  // namespace

std::vector<std::string> ContentMirrors::Load(const std::string& gameConfigPath) {
  std::vector<std::string> hosts;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(gameConfigPath, ec)) return hosts;
  try {
    const auto json = JsonValue::Parse(FileUtils::ReadAllText(gameConfigPath));
    const JsonValue* list = json && json->isObject() ? json->Find("contentMirrors") : nullptr;
    if (!list || !list->isArray()) return hosts;
    constexpr std::size_t kMostHosts = 16;
    for (const JsonValue& item : list->elements()) {
      const std::string* text = item.AsString();
      std::string host;
      if (text) {
        try {
          host = HttpClient::NormaliseUrl(*text);
        } catch (const std::invalid_argument&) {
          host.clear();
        }
        // "https://h/" as normalised: the host alone, a path would be ambiguous.
        if (!host.empty() && host.back() == '/' && PathStart(host) == host.size() - 1) host.pop_back();
        if (PathStart(host) != host.size()) host.clear();
      }
      if (host.empty()) {
        LogUtils::LogError(StringUtils::LinkText("contentMirrors: not a host URL, left out: ", item.Dump()));
        continue;
      }
      // Valid hosts past the sixteenth are dropped without a log line.
      if (hosts.size() < kMostHosts) hosts.push_back(std::move(host));
    }
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  return hosts;
}

std::string ContentMirrors::OnHost(std::string_view url, std::string_view host) {
  return StringUtils::LinkText(host, url.substr(PathStart(url)));
}

}  // namespace quorvel
