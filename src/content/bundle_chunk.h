// BundleChunk: a bundle's key and its bytes, as hot-fix code keeps a loaded bundle in memory.
//
//   BundleChunk chunk;
//   chunk.m_Key = "gameui_common";
//   chunk.m_Data = std::move(bytes);
#pragma once

#include <optional>
#include <string>

#include "platform/crypto/crypto.h"

namespace quorvel {

struct BundleChunk {
  std::string m_Key;
  std::optional<Bytes> m_Data;  // absent until the bytes are known
};

}  // namespace quorvel
