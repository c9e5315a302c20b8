// QiNiuUpLoad: puts one file into a bucket of the object store in one call: signs an upload token
// valid for an hour, finds the bucket's region (ZoneHelper), and posts the file as a multipart
// form to the region's first accelerated upload host. The outcome arrives on the main thread.
//
//   QiNiuUpLoad::UpLoad(ak, sk, "photos/1.jpg", "bucket", jpegBytes,
//       [](const std::string& reply) { ... }, [] { ... });
//
// The secret key only signs; it and the token are never logged or put into an error message.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"

namespace quorvel::QiNiuTools {

class QiNiuUpLoad {
 public:
  using CallBack = std::function<void(const std::string& reply)>;
  using FailedAction = std::function<void()>;
  using UploadHostAction = std::function<void(const std::string& uploadUrl)>;

  // scope is the bucket, fileName the object key (and the file name of the form's file part).
  // callBack gets the store's reply to a status 200; failedAction any failure of the upload
  // request itself. A failed zone query calls neither.
  static void UpLoad(std::string_view accessKey, std::string_view secretKey, std::string_view fileName,
                     std::string_view scope, Bytes fileBinaryData, CallBack callBack, FailedAction failedAction);

  // Calls uploadHost with "https://" + the bucket's first accelerated upload host.
  static void UpHost(std::string_view ak, std::string_view bucket, UploadHostAction uploadHost);
};

}  // namespace quorvel::QiNiuTools
