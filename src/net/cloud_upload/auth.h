// Auth: the tokens the object store accepts, built with one Signature.
//
//   std::string upToken = Auth::CreateUploadToken(Mac(ak, sk), policy.ToJsonString());
#pragma once

#include <string>
#include <string_view>

#include "net/cloud_upload/mac.h"
#include "net/cloud_upload/signature.h"

namespace quorvel::QiNiuTools {

class Auth {
 public:
  explicit Auth(Mac mac) : mSignature(std::move(mac)) {}

  // The upload token: SignWithData of the policy's JSON.
  [[nodiscard]] std::string CreateUploadToken(std::string_view jsonBody) const;
  [[nodiscard]] static std::string CreateUploadToken(const Mac& mac, std::string_view jsonBody);
  // "QBox " + SignRequest(url, body).
  [[nodiscard]] std::string CreateManageToken(std::string_view url, std::string_view body) const;
  [[nodiscard]] std::string CreateManageToken(std::string_view url) const;
  [[nodiscard]] std::string CreateDownloadToken(std::string_view url) const;
  [[nodiscard]] std::string CreateStreamPublishToken(std::string_view path) const;
  // "Qiniu " + SignWithData(data); the static form signs without the data appended.
  [[nodiscard]] std::string CreateStreamManageToken(std::string_view data) const;
  [[nodiscard]] static std::string CreateStreamManageToken(const Mac& mac, std::string_view data);

 private:
  Signature mSignature;
};

}  // namespace quorvel::QiNiuTools
