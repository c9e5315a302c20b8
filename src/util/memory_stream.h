// MemoryStream: bytes held in memory with a read position, as file reads and decryption hand them on.
//
//   std::optional<MemoryStream> s = FileUtils::ReadFileByBytes(path);
//   if (s) Use(s->data(), s->Remaining());
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/crypto/crypto.h"

namespace quorvel {

class MemoryStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(Bytes bytes) : m_bytes(std::move(bytes)) {}

  const Bytes& bytes() const { return m_bytes; }
  Bytes& bytes() { return m_bytes; }
  Bytes Release() { m_position = 0; return std::move(m_bytes); }
  std::size_t size() const { return m_bytes.size(); }
  std::size_t position() const { return m_position; }
  void Seek(std::size_t position) { m_position = std::min(position, m_bytes.size()); }
  // The bytes from the position to the end.
  ByteSpan Remaining() const { return ByteSpan(m_bytes).subspan(m_position); }
  std::string_view AsText() const {
    return {reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()};
  }

 private:
  Bytes m_bytes;
  std::size_t m_position{0};
};

}  // namespace quorvel
