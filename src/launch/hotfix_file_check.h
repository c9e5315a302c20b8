// HotFixFileCheck: the downloaded hot-fix file is checked against the digest its list recorded
// (MD5, and SHA-256 when the list is signed) before every load, so a file damaged or changed on disk
// after download is never run: it is deleted and its record dropped, and the next update fetches
// it again. The packaged copy is the app's own and is not checked.
//
//   std::optional<Bytes> checked;
//   if (!HotFixFileCheck::Verify(versions->resourceData(), &checked)) { /* fetch again, or run the packaged copy */ }
#pragma once

#include <optional>
#include <string>

#include "platform/base/bytes.h"

namespace quorvel {

class ResourceData;

class HotFixFileCheck {
 public:
  // True when no downloaded hot-fix file is present or it matches its record. False after
  // removing a file that does not (or has no record), with an error line naming the cause. The
  // bytes checked go to `checked` when given, so the loader runs them without reading them again.
  static bool Verify(ResourceData& local, std::optional<Bytes>* checked = nullptr);
  static std::string DownloadedPath();
};

}  // namespace quorvel
