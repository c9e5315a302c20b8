/*
 * Fits the digest routines to the types callers get: raw bytes for SHA-1 and hex text for MD5, the
 * latter by two separate routines.
 */
#include "net/cloud_upload/hashing.h"

#include "net/cloud_upload/lab_md5.h"

namespace quorvel::QiNiuTools {

Bytes Hashing::CalcSHA1(ByteSpan data) {
  const auto digest = Crypto::Sha1Digest(data);
  return Bytes(digest.begin(), digest.end());
}

std::string Hashing::CalcMD5(std::string_view text) { return Crypto::ToHex(Crypto::Md5Digest(AsBytes(text)), false); }

std::string Hashing::CalcMD5X(std::string_view text) { return LabMD5::Hex(AsBytes(text)); }

}  // namespace quorvel::QiNiuTools
