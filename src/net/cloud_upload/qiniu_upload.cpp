#include "net/cloud_upload/qiniu_upload.h"

#include <exception>
#include <memory>

#include "logging/log_utils.h"
#include "net/cloud_upload/auth.h"
#include "net/cloud_upload/put_policy.h"
#include "net/cloud_upload/up_token.h"
#include "net/cloud_upload/zone_helper.h"
#include "net/network_manager.h"
#include "platform/http/http.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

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
    if (failedAction) failedAction();
    return;
  }
  UpHost(*ak, *bucket,
         [token = std::move(token), key = std::string(fileName), data = std::move(fileBinaryData),
          callBack = std::move(callBack), failedAction = std::move(failedAction)](const std::string& uploadUrl) {
           std::shared_ptr<HttpRequest> request;
           try {
             request = NetWorkManager::CreateMessage(HttpMethod::Post, uploadUrl, callBack, failedAction);
           } catch (const std::exception& e) {
             // An upload that cannot even be made has failed all the same.
             LogUtils::LogException(e);
             if (failedAction) failedAction();
             return;
           }
           request->SetHeader("Authorization", token);
           HttpForm form;
           form.AddField("key", key);
           form.AddField("token", token);
           form.AddBinaryData("file", data, key);
           request->SetForm(std::move(form));
           request->Send();
         });
}

void QiNiuUpLoad::UpHost(std::string_view ak, std::string_view bucket, UploadHostAction uploadHost) {
  ZoneHelper::QueryZone(ak, bucket, [uploadHost = std::move(uploadHost)](const Zone& zone) {
    if (zone.CdnUpHosts.empty()) {
      LogUtils::LogError("zone without accelerated upload hosts");
      return;
    }
    if (uploadHost) uploadHost(StringUtils::LinkText("https://", zone.CdnUpHosts.front()));
  });
}

}  // namespace quorvel::QiNiuTools
