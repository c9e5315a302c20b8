/*
 * Builds each token by passing the input to Signature and, for manage tokens, putting the scheme
 * word and a space in front. Upload, download and publish tokens carry no prefix.
 */
#include "net/cloud_upload/auth.h"

#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

std::string Auth::CreateUploadToken(std::string_view jsonBody) const { return mSignature.SignWithData(jsonBody); }

std::string Auth::CreateUploadToken(const Mac& mac, std::string_view jsonBody) {
  return Auth(mac).CreateUploadToken(jsonBody);
}

std::string Auth::CreateManageToken(std::string_view url, std::string_view body) const {
  return StringUtils::LinkText("QBox ", mSignature.SignRequest(url, body));
}

// Passes nullopt rather than an empty string, which keeps "no body" distinct from "empty body" for
// SignRequest.
std::string Auth::CreateManageToken(std::string_view url) const {
  return StringUtils::LinkText("QBox ", mSignature.SignRequest(url, std::nullopt));
}

std::string Auth::CreateDownloadToken(std::string_view url) const { return mSignature.Sign(url); }

std::string Auth::CreateStreamPublishToken(std::string_view path) const { return mSignature.Sign(path); }

std::string Auth::CreateStreamManageToken(std::string_view data) const {
  return StringUtils::LinkText("Qiniu ", mSignature.SignWithData(data));
}

// Calls Sign where the member form calls SignWithData, so the two are not interchangeable for the
// same data.
std::string Auth::CreateStreamManageToken(const Mac& mac, std::string_view data) {
  return StringUtils::LinkText("Qiniu ", Signature(mac).Sign(data));
}

}  // namespace quorvel::QiNiuTools
