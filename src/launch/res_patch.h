// ResPatch: a patch a list offers for one of its files: applied to the version of the file whose MD5
// is `from`, it gives the entry's file. Listed in the entry's optional "patches" member (readers that
// do not know it ignore it):
//
//   {"name":"media.bin","md5":"…","size":104857600,
//    "patches":[{"from":"<MD5 of the old file>","name":"patches/<from>-<md5>.patch","size":1048576,"md5":"…"}]}
//
// "name" lies beside the list like a content file's; a signed list gives each patch a "sha256" too;
// "decrypted": true marks a patch made on the plain bytes of a file the hot-fix cipher encrypts.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

struct ResPatch {
  std::string from;       // MD5 of the file version it applies to
  std::string name;       // the patch file, relative to the list's folder
  std::int64_t size{0};
  std::string md5;        // of the patch file
  std::string sha256{};   // of the patch file, in signed lists
  bool decrypted{false};  // made on the decrypted bytes: applied between decrypting and encrypting

  bool operator==(const ResPatch&) const = default;
};

}  // namespace quorvel
