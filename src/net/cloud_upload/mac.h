// Mac: the access key and secret key pair that signs upload tokens. Both are inputs of the caller;
// neither is stored, logged or put into an error message.
#pragma once

#include <string>
#include <utility>

namespace quorvel::QiNiuTools {

struct Mac {
  Mac(std::string accessKey, std::string secretKey) : AccessKey(std::move(accessKey)), SecretKey(std::move(secretKey)) {}

  std::string AccessKey{};
  std::string SecretKey{};
};

}  // namespace quorvel::QiNiuTools
