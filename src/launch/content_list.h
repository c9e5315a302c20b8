// ContentList: a list of content files that came from outside (the server's resource version list,
// or the record of a pending update) once every name is known to stay inside the content folder and
// to name one entry. The content update accepts only this type, so names are checked once, where
// the list is decoded: a list with one unsafe name is refused whole there, and never reaches the
// prompt or the pending record.
//
//   std::optional<ContentList> list = ContentList::Decode(text);    // nullopt: refused (logged)
//   ContentList queue = versions->GetNeedUpdate(*list);             // the files to fetch, still checked
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "launch/res_info.h"
#include "launch/res_list.h"

namespace quorvel {

// What fetching a list's files costs: the bytes that travel (a patch instead of its file where the
// stored copy has one), and how many of those are on disk already as partial downloads.
struct FetchSize {
  std::int64_t total{0};
  std::int64_t onDisk{0};
};

// Held as one decoded list (ResList): a server list of a million files is checked and compared
// without a string per entry; ResInfo copies are made only of the entries asked for.
class ContentList {
 public:
  ContentList() = default;  // empty: nothing to check
  // The list in `json`; nullopt (logged) when the text is not a list or an entry's name is unsafe.
  // A name given again keeps its first entry (logged).
  [[nodiscard]] static std::optional<ContentList> Decode(std::string_view json);
  // The same checks over entries decoded already.
  [[nodiscard]] static std::optional<ContentList> Check(const std::vector<ResInfo>& entries);

  // Whether a list entry's name stays inside the content folder: no "..", no absolute, drive or
  // backslash form, no empty segment, no NUL, none of the shell's own record names.
  static bool IsSafeEntryName(std::string_view name);

  // The entries of this list at `positions`, in the order given (a selection of a checked list is
  // checked). Throws std::out_of_range for a position past the list.
  ContentList Select(const std::vector<std::uint32_t>& positions) const;

  const ResList& list() const { return m_list; }
  // The entries, copied out.
  std::vector<ResInfo> entries() const { return m_list.Infos(); }
  std::size_t size() const { return m_list.size(); }
  bool empty() const { return m_list.empty(); }
  // The sum of the sizes.
  std::int64_t TotalSize() const;

 private:
  // The name, size and repeated-name checks of Decode and Check.
  [[nodiscard]] static std::optional<ContentList> Checked(ResList list);

  ResList m_list;
};

}  // namespace quorvel
