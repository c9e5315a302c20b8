#include "net/cloud_upload/crc32.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/fs/file_system.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {

namespace {
const std::array<std::uint32_t, 256>& IeeeTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // Entry 128 shifts down to 1 in seven steps, and the eighth turns it into the polynomial
      // itself.
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ CRC32::IEEE : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}
}  // namespace

CRC32::CRC32() : Table(IeeeTable()) {}

void CRC32::Write(ByteSpan data) {
  // Value holds the finished form, so the inversion is undone here and redone at the end. That
  // lets Sum be read between writes, and no input gives 0.
  std::uint32_t c = ~Value;
  for (std::uint8_t b : data) c = Table[(c ^ b) & 0xFFu] ^ (c >> 8);
  Value = ~c;
}

std::uint32_t CRC32::CheckSumBytes(ByteSpan data) {
  CRC32 crc;
  crc.Write(data);
  return crc.Sum();
}

std::uint32_t CRC32::CheckSumSlice(ByteSpan data, std::size_t offset, std::size_t count) {
  // Compares count with the room left, since offset + count could wrap around.
  if (offset > data.size() || count > data.size() - offset) throw std::out_of_range("slice outside the data");
  return CheckSumBytes(data.subspan(offset, count));
}

std::uint32_t CRC32::checkSumFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);  // closed by its destructor on every path out
  if (!in) throw FileSystem::FileError(StringUtils::LinkText("cannot open ", path));
  CRC32 crc;
  std::vector<char> block(kFileBlock);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last read usually comes up short, so gcount, not the block size, says how much is valid.
    crc.Write(ByteSpan(reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<std::size_t>(in.gcount())));
  }
  if (in.bad()) throw FileSystem::FileError(StringUtils::LinkText("cannot read ", path));
  return crc.Sum();
}

}  // namespace quorvel::QiNiuTools
