#include "launch/content_list.h"

#include <stdexcept>

#include "launch/server_value_check.h"
#include "logging/log_utils.h"
#include "util/string_utils.h"

namespace quorvel {

bool ContentList::IsSafeEntryName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.front() == '/' || (name.size() >= 2 && name[1] == ':')) return false;
  if (ServerValueCheck::IsReservedName(name)) return false;  // would overwrite the shell's own records
  for (const auto& segment : StringUtils::StringSplit(name, "/"))
    if (segment.empty() || segment == "..") return false;
  return true;
}

std::optional<ContentList> ContentList::Decode(std::string_view json) {
  std::optional<std::vector<ResInfo>> entries = ResInfo::DecodeList(json);
  if (!entries) return std::nullopt;
  return Check(std::move(*entries));
}

std::optional<ContentList> ContentList::Check(std::vector<ResInfo> entries) {
  for (const ResInfo& entry : entries)
    if (!IsSafeEntryName(entry.name)) {
      LogUtils::LogError(StringUtils::LinkText("refused a resource list whose entry name leaves the content folder: ", entry.name));
      return std::nullopt;
    }
  // A list that claims more than any device holds is broken or hostile, not a reason to ask the
  // student to clear storage: its sizes are refused with it.
  constexpr std::int64_t kMostBytes = std::int64_t{1} << 40;
  std::int64_t total = 0;
  for (const ResInfo& entry : entries) {
    if (entry.size < 0 || entry.size > kMostBytes - total) {
      LogUtils::LogError(StringUtils::LinkText("refused a resource list whose sizes add up to more than 1 TiB (entry ",
                                               entry.name, " of ", entry.size, " bytes)"));
      return std::nullopt;
    }
    total += entry.size;
  }
  for (ResInfo& entry : entries)
    std::erase_if(entry.patches, [&](const ResPatch& patch) {
      // A patch is fetched beside the list like a file; one no smaller than its file saves nothing.
      if (IsSafeEntryName(patch.name) && patch.size < entry.size) return false;
      LogUtils::LogWarning(StringUtils::LinkText("a patch of list entry ", entry.name, " is not used: ", patch.name));
      return true;
    });
  ServerValueCheck::DropRepeatedNames(entries);
  ContentList list;
  list.m_entries = std::move(entries);
  return list;
}

ContentList ContentList::Select(std::deque<ResInfo> picked) const {
  ContentList selection;
  selection.m_entries.reserve(picked.size());
  for (ResInfo& entry : picked) {
    if (!IsSafeEntryName(entry.name)) throw std::logic_error("a checked list was given an entry of an unsafe name");
    selection.m_entries.push_back(std::move(entry));
  }
  return selection;
}

std::int64_t ContentList::TotalSize() const { return ServerValueCheck::TotalSize(m_entries); }

}  // namespace quorvel
