// QiNiuUpLoad: puts one file into a bucket of the object store in one call: signs an upload token
// valid for an hour, finds the bucket's region (ZoneHelper), and posts the file as a multipart
// form ("key", "token", "crc32", "file") to the region's upload hosts: accelerated, then source,
// then backup, each tried once more after a 5xx or a transport failure. Files above the configured
// size go up resumably in parts instead (ResumableUpLoad). The outcome arrives on the main thread,
// always: the store's reply, or the cause of the failure (the zone query's included).
//
//   QiNiuUpLoad::UpLoad(ak, sk, "photos/1.jpg", "bucket", jpegBytes,
//       [](const std::string& reply) { ... }, [](const std::string& cause) { ... });
//
// The secret key only signs; it and the token are never logged or put into a cause.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/bytes.h"

namespace quorvel::QiNiuTools {

class QiNiuUpLoad {
 public:
  using CallBack = std::function<void(const std::string& reply)>;
  using FailedAction = std::function<void(const std::string& cause)>;
  using ProgressAction = std::function<void(std::int64_t sent, std::int64_t total)>;
  using UploadHostAction = std::function<void(const std::string& uploadUrl)>;

  // scope is the bucket, fileName the object key (and the file name of the form's file part).
  // callBack gets the store's reply to a status 200; failedAction every failure, with its cause.
  static void UpLoad(std::string_view accessKey, std::string_view secretKey, std::string_view fileName,
                     std::string_view scope, Bytes fileBinaryData, CallBack callBack, FailedAction failedAction);

  // The file at filePath: up to the configured "resumableThreshold" as one form, above it in
  // parts that survive a restart of the app (ResumableUpLoad). progress hears the bytes stored.
  static void UpLoadFile(std::string_view accessKey, std::string_view secretKey, std::string_view fileName,
                         std::string_view scope, const std::string& filePath, CallBack callBack,
                         ProgressAction progress, FailedAction failedAction);

  // Calls uploadHost with "https://" + the bucket's first accelerated upload host; failed with the
  // cause when the zone cannot be had.
  static void UpHost(std::string_view ak, std::string_view bucket, UploadHostAction uploadHost,
                     FailedAction failed = {});
};

}  // namespace quorvel::QiNiuTools
