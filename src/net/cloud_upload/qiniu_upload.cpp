#include "net/cloud_upload/qiniu_upload.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "logging/log_utils.h"
#include "net/cloud_upload/auth.h"
#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/cloud_upload/crc32.h"
#include "net/cloud_upload/put_policy.h"
#include "net/cloud_upload/resumable_upload.h"
#include "net/cloud_upload/store_request.h"
#include "net/cloud_upload/up_token.h"
#include "net/cloud_upload/zone_helper.h"
#include "platform/fs/file_system.h"
#include "platform/http/http.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

namespace {

void Fail(const QiNiuUpLoad::FailedAction& failed, const std::string& cause) {
  if (failed) failed(cause);
}

}  // namespace

void QiNiuUpLoad::UpLoad(std::string_view accessKey, std::string_view secretKey, std::string_view fileName,
                         std::string_view scope, Bytes fileBinaryData, CallBack callBack, FailedAction failedAction) {
  PutPolicy policy;
  policy.scope = StringUtils::LinkText(scope, ":", fileName);
  policy.SetExpires(3600);
  std::string token =
      Auth::CreateUploadToken(Mac(std::string(accessKey), std::string(secretKey)), policy.ToJsonString());

  const std::optional<std::string> ak = UpToken::GetAccessKeyFromUpToken(token);
  const std::optional<std::string> bucket = UpToken::GetBucketFromUpToken(token);
  if (!ak || !bucket) {
    LogUtils::LogError("cloud upload: the token does not read back (a \":\" in the access key?)");
    return Fail(failedAction, "upload token unreadable");
  }
  // The signature is what makes a token worth stealing; the secret key signs every token.
  std::vector<std::string> secrets{token, StringUtils::StringSplit(token, ":")[1], std::string(secretKey)};
  auto failed = std::make_shared<FailedAction>(std::move(failedAction));
  ZoneHelper::QueryZone(
      *ak, *bucket,
      [token = std::move(token), key = std::string(fileName), data = std::move(fileBinaryData),
       secrets = std::move(secrets), callBack = std::move(callBack), failed](const Zone& zone) {
        // The store checks the body against this, so a body damaged on the way is refused.
        const std::string crc = std::to_string(CRC32::CheckSumBytes(ByteSpan(data)));
        StoreRequest::Send(
            zone.UploadHosts(), StringUtils::LinkText("upload of ", key), secrets,
            [token, key, data, crc](const std::string& base) {
              // The token travels in the form only: the store's form upload takes no Authorization.
              auto request = HttpRequest::Create(base + "/", HttpMethod::Post);
              request->SetKeepAlive(false);
              request->DisableCache(true);
              request->SetLowSpeedTimeout(StoreRequest::kStallTimeout);
              HttpForm form;
              form.AddField("key", key);
              form.AddField("token", token);
              form.AddField("crc32", crc);
              form.AddBinaryData("file", data, key);
              request->SetForm(std::move(form));
              return request;
            },
            [callBack, failed](const StoreReply& reply) {
              if (!reply.ok) return Fail(*failed, reply.cause);
              if (callBack) callBack(reply.body);
            });
      },
      [failed](const std::string& cause) { Fail(*failed, cause); });
}

void QiNiuUpLoad::UpLoadFile(std::string_view accessKey, std::string_view secretKey, std::string_view fileName,
                             std::string_view scope, const std::string& filePath, CallBack callBack,
                             ProgressAction progress, FailedAction failedAction) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(filePath, ec);
  if (ec || !std::filesystem::is_regular_file(filePath, ec)) {
    LogUtils::LogError(StringUtils::LinkText("cloud upload: no file at ", filePath));
    return Fail(failedAction, StringUtils::LinkText("no file at ", filePath));
  }
  if (static_cast<std::int64_t>(size) > CloudUploadSettings::Current().resumableThreshold) {
    ResumableUpLoad::Start(Mac(std::string(accessKey), std::string(secretKey)), std::string(scope),
                           std::string(fileName), filePath, ResumableUpLoad::RecordFolder(), std::move(callBack),
                           std::move(progress), std::move(failedAction));
    return;
  }
  std::optional<Bytes> data;
  try {
    data = FileSystem::ReadWholeFile(filePath);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  if (!data) return Fail(failedAction, StringUtils::LinkText("cannot read ", filePath));
  const auto total = static_cast<std::int64_t>(data->size());
  UpLoad(accessKey, secretKey, fileName, scope, std::move(*data),
         [callBack = std::move(callBack), progress = std::move(progress), total](const std::string& reply) {
           if (progress) progress(total, total);
           if (callBack) callBack(reply);
         },
         std::move(failedAction));
}

void QiNiuUpLoad::UpHost(std::string_view ak, std::string_view bucket, UploadHostAction uploadHost,
                         FailedAction failed) {
  ZoneHelper::QueryZone(
      ak, bucket,
      [uploadHost = std::move(uploadHost)](const Zone& zone) {
        if (uploadHost) uploadHost(StringUtils::LinkText("https://", zone.CdnUpHosts.front()));
      },
      std::move(failed));
}

}  // namespace quorvel::QiNiuTools
