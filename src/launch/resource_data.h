// ResourceData: the installation's own resource version list (version.json in the content folder,
// else the packaged copy), and the comparison that picks the server files to fetch.
//
//   ResourceData local;
//   local.Load("Quorvel");
//   std::deque<ResInfo> queue = local.NeedUpdate(serverList);   // new or changed files, server order
//   local.Update(finishedEntry);                                // one journal line
//   local.Commit();                                             // the journal line is durable
//   local.Save();                                               // folded into version.json
//
// Recording a file appends one self-checking line to "version.journal" beside version.json instead
// of rewriting the whole list (which grew with the square of the list over an update). Reading the
// list means version.json plus its journal; a torn line or one whose checksum fails is ignored, so
// that file is fetched again. version.json itself keeps its form: the journal is folded into it
// (written durably) when an update ends or stops, at load when a journal is present, and once the
// journal holds more lines than the list has entries.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/res_info.h"
#include "launch/res_list.h"
#include "launch/res_name_index.h"
#include "platform/fs/file_system.h"

namespace quorvel {

class ResourceData {
 public:
  void Load(std::string_view methodName);
  // Records a file (its patches left out) in the list and appends its journal line (written, not yet synced). Throws
  // FileSystem::FileError when the line cannot be written.
  void Update(const ResInfo& info);
  // Syncs the journal (the lines Update wrote are durable once it returns), and folds it into
  // version.json when it has grown past its bound. Throws FileSystem::FileError.
  void Commit();
  // Writes the whole list to version.json durably and drops the journal. Throws FileSystem::FileError.
  void Save();
  // The journal's line for an entry (exposed for the tests of torn and corrupt lines).
  static std::string JournalLine(const ResInfo& info);

  const std::optional<std::vector<ResInfo>>& ResourceDatas() const { return m_resourceDatas; }
  // The first entry of that name (letter case counts), or null (also when the list is absent).
  const ResInfo* Find(std::string_view name) const;
  void SetResourceDatas(std::optional<std::vector<ResInfo>> list);

  // Server entries with no local entry of the same name, or whose checksum differs ignoring case.
  // Throws std::logic_error when the local list is absent.
  std::deque<ResInfo> NeedUpdate(const std::vector<ResInfo>& server) const;
  // The same over a decoded list: the positions of those entries in `server`, in its order.
  std::vector<std::uint32_t> NeedUpdate(const ResList& server) const;

 private:
  void Reindex();

  void Record(const ResInfo& info);
  // Applies the valid lines of a journal text; returns how many there were.
  std::size_t Replay(std::string_view journal);

  std::optional<std::vector<ResInfo>> m_resourceDatas;
  ResNameIndex m_firstByName;  // name -> index of its first entry
  FileSystem::AppendOnlyFile m_journal;
  std::size_t m_journalLines{0};
};

}  // namespace quorvel
