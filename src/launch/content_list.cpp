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
  for (std::size_t from = 0;;) {
    const std::size_t slash = name.find('/', from);
    const std::string_view segment = name.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
    if (segment.empty() || segment == "..") return false;
    if (slash == std::string_view::npos) return true;
    from = slash + 1;
  }
}

std::optional<ContentList> ContentList::Decode(std::string_view json) {
  ResList list;
  if (!list.Decode(json)) return std::nullopt;
  return Checked(std::move(list));
}

std::optional<ContentList> ContentList::Check(const std::vector<ResInfo>& entries) {
  ResList list;
  for (const ResInfo& entry : entries)
    if (!list.Append(entry)) return std::nullopt;
  return Checked(std::move(list));
}

std::optional<ContentList> ContentList::Checked(ResList list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!IsSafeEntryName(list.Name(i))) {
      LogUtils::LogError(StringUtils::LinkText("refused a resource list whose entry name leaves the content folder: ", list.Name(i)));
      return std::nullopt;
    }
  // A list that claims more than any device holds is broken or hostile, not a reason to ask the
  // student to clear storage: its sizes are refused with it.
  constexpr std::int64_t kMostBytes = std::int64_t{1} << 40;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::int64_t size = list[i].size;
    if (size < 0 || size > kMostBytes - total) {
      LogUtils::LogError(StringUtils::LinkText("refused a resource list whose sizes add up to more than 1 TiB (entry ",
                                               list.Name(i), " of ", size, " bytes)"));
      return std::nullopt;
    }
    total += size;
    // In this pass, which reads the entry anyway: another pass over a long list costs memory reads.
    if (list[i].patchesAt == ResList::kNoPatches) continue;
    list.DropPatches(i, [&](const ResPatch& patch) {
      // A patch is fetched beside the list like a file; one no smaller than its file saves nothing.
      if (IsSafeEntryName(patch.name) && patch.size < size) return false;
      LogUtils::LogWarning(StringUtils::LinkText("a patch of list entry ", list.Name(i), " is not used: ", patch.name));
      return true;
    });
  }
  ServerValueCheck::DropRepeatedNames(list);
  ContentList checked;
  checked.m_list = std::move(list);
  return checked;
}

ContentList ContentList::Select(const std::vector<std::uint32_t>& positions) const {
  ContentList selection;
  for (std::uint32_t at : positions) {
    if (at >= m_list.size()) throw std::out_of_range("a selection past the end of its list");
    // Its texts are a part of this list's, which fit.
    if (!selection.m_list.Append(m_list, at)) throw std::length_error("a selection larger than its list");
  }
  return selection;
}

std::int64_t ContentList::TotalSize() const {
  std::int64_t total = 0;  // a checked list's sizes are not negative and add up to at most 1 TiB
  for (std::size_t i = 0; i < m_list.size(); ++i) total += m_list[i].size;
  return total;
}

}  // namespace quorvel
