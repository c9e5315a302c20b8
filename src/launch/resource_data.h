// ResourceData: the installation's own resource version list (version.json in the content folder,
// else the packaged copy), and the comparison that picks the server files to fetch.
//
//   ResourceData local;
//   local.Load("Quorvel");
//   std::deque<ResInfo> queue = local.NeedUpdate(serverList);   // new or changed files, server order
//   local.Update(finishedEntry);                                // recorded and saved at once
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/res_info.h"
#include "launch/res_name_index.h"

namespace quorvel {

class ResourceData {
 public:
  void Load(std::string_view methodName);
  void Update(const ResInfo& info);
  void Save() const;

  const std::optional<std::vector<ResInfo>>& ResourceDatas() const { return m_resourceDatas; }
  void SetResourceDatas(std::optional<std::vector<ResInfo>> list);

  // Server entries with no local entry of the same name, or whose checksum differs ignoring case.
  // Throws std::logic_error when the local list is absent.
  std::deque<ResInfo> NeedUpdate(const std::vector<ResInfo>& server) const;

 private:
  void Reindex();

  std::optional<std::vector<ResInfo>> m_resourceDatas;
  ResNameIndex m_firstByName;  // name -> index of its first entry
};

}  // namespace quorvel
