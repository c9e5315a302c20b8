// HotFixSettings: the key and IV that the hot-fix file is encrypted with. They are build settings
// (QUORVEL_HOTFIX_KEY, QUORVEL_HOTFIX_IV), compiled in here only, so the loader and the packing
// tool always agree; no file or server supplies them.
//
//   Bytes plain = Crypto::AesCbcDecrypt(AsBytes(HotFixSettings::Key()), AsBytes(HotFixSettings::Iv()), cipher);
#pragma once

#include <string_view>

namespace quorvel {

class HotFixSettings {
 public:
  // Text whose UTF-8 bytes are the AES key: 16, 24 or 32 of them.
  [[nodiscard]] static std::string_view Key();
  // Text whose UTF-8 bytes are the IV; when empty, the first 16 characters of the key serve.
  [[nodiscard]] static std::string_view Iv();
};

}  // namespace quorvel
