// HotFixFileCheck: the downloaded hot-fix file is checked against the digest its list recorded
// (MD5, and SHA-256 when the list is signed) before every load, so a file damaged or changed on disk
// after download is never run: it is deleted and its record dropped, and the next update fetches
// it again. The packaged copy is the app's own and is not checked.
//
//   if (!HotFixFileCheck::Verify(versions->resourceData())) { /* fetch again, or run the packaged copy */ }
#pragma once

#include <string>

namespace quorvel {

class ResourceData;

class HotFixFileCheck {
 public:
  // True when no downloaded hot-fix file is present or it matches its record. False after
  // removing a file that does not (or has no record), with an error line naming the cause.
  static bool Verify(ResourceData& local);
  static std::string DownloadedPath();
};

}  // namespace quorvel
