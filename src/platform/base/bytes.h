// Bytes and ByteSpan: the byte buffer and the read-only view of bytes that every platform kind and
// the floors above pass around.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quorvel {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

}  // namespace quorvel
