// CRC32: the IEEE 802.3 checksum (reflected, polynomial 0xEDB88320, all-ones start and final XOR).
//
//   std::uint32_t c = CRC32::CheckSumBytes(AsBytes("123456789"));   // 0xCBF43926
//   CRC32 running; running.Write(part1); running.Write(part2); running.Sum();
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/crypto/crypto.h"

namespace quorvel::QiNiuTools {

class CRC32 {
 public:
  static constexpr std::uint32_t IEEE = 0xEDB88320u;
  static constexpr std::size_t kFileBlock = 32768;

  CRC32();

  void Write(ByteSpan data);
  [[nodiscard]] std::uint32_t Sum() const { return Value; }

  [[nodiscard]] static std::uint32_t CheckSumBytes(ByteSpan data);
  // std::out_of_range when offset and count leave the data.
  [[nodiscard]] static std::uint32_t CheckSumSlice(ByteSpan data, std::size_t offset, std::size_t count);
  // Reads the file in blocks of kFileBlock bytes; FileSystem::FileError when it cannot be opened or read.
  [[nodiscard]] static std::uint32_t checkSumFile(const std::string& path);

  std::array<std::uint32_t, 256> Table{};
  std::uint32_t Value{0};
};

}  // namespace quorvel::QiNiuTools
