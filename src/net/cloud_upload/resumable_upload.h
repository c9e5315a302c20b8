// ResumableUpLoad: one large file put into the object store in parts (the store's v2 multipart
// protocol: initiate, parts with their "Content-MD5", complete with the parts list), a bounded
// number of parts on the wire at once, progress after each stored part. What the store holds is
// written down durably after every part (a record per file in RecordFolder()), so an upload cut by
// a kill or a power cut resumes with its remaining parts at the next try with the same file, key
// and bucket; a changed file, or an upload the store has forgotten, starts over. Main thread only.
//
//   ResumableUpLoad::Start(Mac(ak, sk), "bucket", "videos/1.mp4", "/sdcard/1.mp4",
//                          ResumableUpLoad::RecordFolder(), onReply, onProgress, onFailure);
//
// Each part is read from the file when it is sent, so memory holds only the parts in flight.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/cloud_upload/mac.h"

namespace quorvel::QiNiuTools {

class ResumableUpLoad {
 public:
  using CallBack = std::function<void(const std::string& reply)>;
  using ProgressAction = std::function<void(std::int64_t sent, std::int64_t total)>;
  using FailedAction = std::function<void(const std::string& cause)>;

  // Part size and parts in flight come from CloudUploadSettings.
  static void Start(Mac mac, std::string bucket, std::string key, std::string filePath, std::string recordFolder,
                    CallBack callBack, ProgressAction progress, FailedAction failed);

  // "cloud_upload" in the app's private storage.
  [[nodiscard]] static std::string RecordFolder();
};

}  // namespace quorvel::QiNiuTools
