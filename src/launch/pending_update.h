// PendingUpdate: the target of a content update that has started and not yet finished, kept in
// "pendingUpdate" beside version.json. While it is there the content folder may be half way between
// two versions, so the launcher hands over only once it is gone: a start whose version check fails
// resumes it instead.
//
//   PendingUpdate{"2.2.3.4", listUrl, queue}.Save(folder);   // durable before the first file
//   if (auto pending = PendingUpdate::Load(folder)) ...       // at start
//   PendingUpdate::Remove(folder);                            // once the update is complete
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launch/content_list.h"

namespace quorvel {

struct PendingUpdate {
  std::string version;      // the content version the update brings
  std::string resourceUrl;  // the server list's URL; the files lie in its folder
  ContentList files;         // the files the update fetches
  std::string listSha256{};  // SHA-256 of the signed list it comes from; empty when unsigned

  // nullopt when there is none, or it cannot be read or names a file outside the folder (logged).
  static std::optional<PendingUpdate> Load(const std::string& folder);
  // Written durably (synced, then renamed into place). Throws FileSystem::FileError.
  void Save(const std::string& folder) const;
  static void Remove(const std::string& folder);
};

}  // namespace quorvel
