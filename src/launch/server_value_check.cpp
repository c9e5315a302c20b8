#include "launch/server_value_check.h"

#include <unordered_set>

#include "logging/log_utils.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

bool ServerValueCheck::IsVersionText(std::string_view version) {
  if (version.empty() || version.front() == '.' || version.back() == '.') return false;
  char previous = 0;
  for (char c : version) {
    if (c == '.' && previous == '.') return false;
    if (c != '.' && (c < '0' || c > '9')) return false;
    previous = c;
  }
  return true;
}

bool ServerValueCheck::IsReservedName(std::string_view name) {
  // Without case: a file system without case would take "Version.json" for the list itself.
  static constexpr std::string_view kReserved[] = {"version.json", "version.journal", "pendingUpdate", "serverVersion",
                                                     "installedList"};
  for (std::string_view reserved : kReserved)
    if (SameAscii(name, reserved)) return true;
  return false;
}

void ServerValueCheck::DropRepeatedNames(std::vector<ResInfo>& list) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(list.size());
  std::vector<std::size_t> repeated;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!seen.insert(list[i].name).second) repeated.push_back(i);
  if (repeated.empty()) return;
  for (std::size_t i : repeated)
    LogUtils::LogError(StringUtils::LinkText("resource list names ", list[i].name, " again; its first entry counts"));
  std::size_t next = 0, kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (next < repeated.size() && repeated[next] == i) {
      ++next;
      continue;
    }
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
}

bool ServerValueCheck::IsWebUrl(std::string_view url) {
  auto scheme = [&](std::string_view s) { return url.size() > s.size() && SameAscii(url.substr(0, s.size()), s); };
  return scheme("http://") || scheme("https://");
}

}  // namespace quorvel
