// CRC-32, the digests, and the client's own MD5 routine.
#include <gtest/gtest.h>

#include <fstream>

#include "net/cloud_upload/crc32.h"
#include "net/cloud_upload/hashing.h"
#include "platform/fs/file_system.h"
#include "support/temp_folder.h"

namespace quorvel::QiNiuTools {
namespace {

// Holds the CRC-32 and digest helpers against known values, and against each other where no fixed
// value is given. The checksum is taken whole, in pieces, from a slice and from a file, and the
// ways must agree. CalcMD5X, the client's own routine, is measured against CalcMD5.
TEST(CloudCrc32, PublishedCheckValueAndItsPieces) {
  const ByteSpan nine = AsBytes("123456789");
  EXPECT_EQ(CRC32::CheckSumBytes(nine), 0xCBF43926u);
  CRC32 running;
  running.Write(nine.first(4));
  running.Write(nine.subspan(4));
  EXPECT_EQ(running.Sum(), 0xCBF43926u) << "Write folds into the running value";
  // Offset 2 skips "xx" and length 9 stops before "y", which leaves the same nine digits.
  EXPECT_EQ(CRC32::CheckSumSlice(AsBytes("xx123456789y"), 2, 9), 0xCBF43926u);
  // 5 + 5 reaches past the nine bytes, which must throw and not shorten the slice.
  EXPECT_THROW((void)CRC32::CheckSumSlice(nine, 5, 5), std::out_of_range);
  EXPECT_EQ(CRC32::CheckSumBytes({}), 0u);
}

TEST(CloudCrc32, FileInBlocksEqualsTheWholeBytes) {
  TempFolder tmp;
  // Three full blocks and a rest of 17 bytes, so the last read is a short one.
  Bytes data(3 * CRC32::kFileBlock + 17);
  // i * 31 alone would repeat every 256 bytes; adding i / 7 stretches the pattern to 896.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
  const std::string path = tmp.Path("f.bin");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  EXPECT_EQ(CRC32::checkSumFile(path), CRC32::CheckSumBytes(data));
  EXPECT_THROW((void)CRC32::checkSumFile(tmp.Path("missing")), FileSystem::FileError);
}

TEST(CloudHashing, OwnMd5AgreesWithTheLibraryAcrossBlockEdges) {
  EXPECT_EQ(Hashing::CalcMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hashing::CalcMD5X("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hashing::CalcMD5X(""), "d41d8cd98f00b204e9800998ecf8427e");
  // Padding changes shape at 56 bytes and at each 64-byte block.
  for (std::size_t length : {1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000}) {
    std::string text(length, 'q');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    // At 55 bytes the 0x80 mark and the 8-byte length just fill one block (55 + 1 + 8 = 64); at 56
    // they need a second.
    EXPECT_EQ(Hashing::CalcMD5X(text), Hashing::CalcMD5(text)) << length;
  }
  EXPECT_EQ(Hashing::CalcMD5X("上传"), Hashing::CalcMD5("上传"));
  const Bytes sha1 = Hashing::CalcSHA1(AsBytes("abc"));
  EXPECT_EQ(Crypto::ToHex(sha1, false), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace quorvel::QiNiuTools
