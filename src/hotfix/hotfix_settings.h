// HotFixSettings: the build settings that decrypt the hot-fix assembly. The packing tool that
// encrypts it and the shell read the same pair from here.
//
//   Bytes key(HotFixSettings::Key().begin(), HotFixSettings::Key().end());
#pragma once

#include <string_view>

namespace quorvel::HotFixSettings {

// 16, 24 or 32 characters whose UTF-8 bytes are the AES key.
std::string_view Key();
// 16 characters whose UTF-8 bytes are the AES initialisation vector.
std::string_view Iv();

}  // namespace quorvel::HotFixSettings
