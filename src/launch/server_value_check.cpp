#include "launch/server_value_check.h"

#include "launch/res_name_index.h"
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
    // Dots at either end are ruled out above, so only doubled ones remain: in "2..0" the second
    // dot finds previous == '.' and fails.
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

namespace {
// Positions (ascending) of the entries whose name an earlier entry already has: an open-addressing
// table of positions over the names' hashes.
template <class NameAt, class HashAt>
std::vector<std::uint32_t> RepeatedNames(std::size_t count, NameAt nameAt, HashAt hashAt) {
  std::vector<std::uint32_t> repeated;
  std::size_t size = 16;
  while (size < count * 2) size *= 2;
  std::vector<std::uint32_t> slots(size, 0);  // position + 1; 0: empty
  std::vector<std::uint64_t> hashes(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t hash = hashAt(i);
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
      if (slots[s] == 0) {
        slots[s] = static_cast<std::uint32_t>(i + 1);
        hashes[s] = hash;
        break;
      }
      if (hashes[s] == hash && nameAt(slots[s] - 1) == nameAt(i)) {
        repeated.push_back(static_cast<std::uint32_t>(i));
        break;
      }
    }
  }
  for (std::uint32_t i : repeated)
    LogUtils::LogError(StringUtils::LinkText("resource list names ", nameAt(i), " again; its first entry counts"));
  return repeated;
}
}  // namespace

void ServerValueCheck::DropRepeatedNames(ResList& list) {
  const std::vector<std::uint32_t> repeated = RepeatedNames(
      list.size(), [&](std::size_t i) { return list.Name(i); }, [&](std::size_t i) { return list[i].nameHash; });
  if (!repeated.empty()) list.Erase(repeated);
}

void ServerValueCheck::DropRepeatedNames(std::vector<ResInfo>& list) {
  const std::vector<std::uint32_t> repeated = RepeatedNames(
      list.size(), [&](std::size_t i) { return std::string_view(list[i].name); },
      [&](std::size_t i) { return ResNameIndex::Hash(list[i].name); });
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
