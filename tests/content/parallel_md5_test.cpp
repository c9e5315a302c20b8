#include "content/parallel_md5.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

std::string Hex(const std::array<std::uint8_t, 16>& digest) { return Crypto::ToHex(digest, true); }

TEST(ParallelMd5Test, AFilePrefixAndPiecesHashInTheOrderHandedOver) {
  std::mt19937 gen(5);
  Bytes data(3'000'000);
  for (auto& b : data) b = static_cast<std::uint8_t>(gen());
  TempFolder tmp;
  std::ofstream(tmp.Path("partial"), std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), 1'234'567 + 999);  // more than the prefix used

  // A small queue limit makes Update wait for the worker, which must not change the digest.
  ParallelMd5 md5(100'000);
  md5.UpdateFromFile(tmp.Path("partial"), 0, 1'000'000);
  md5.UpdateFromFile(tmp.Path("partial"), 1'000'000, 234'567);
  std::size_t spares = 0, declined = 0;
  for (std::size_t at = 1'234'567; at < data.size(); at += 65536) {
    const std::size_t end = std::min(data.size(), at + 65536);
    Bytes piece(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(end));
    if ((at / 65536) % 2 == 0 && !md5.TryUpdate(piece)) ++declined;  // a full queue leaves the piece here
    if (!piece.empty()) md5.Update(std::move(piece));
    Bytes spare = md5.TakeSpare();
    if (spare.capacity() > 0) {
      EXPECT_TRUE(spare.empty());
      ++spares;
    }
  }
  EXPECT_EQ(Hex(md5.Finish()), Hex(Crypto::Md5Digest(data)));
  EXPECT_GT(spares, 0u);  // hashed buffers come back for reuse
  (void)declined;
}

TEST(ParallelMd5Test, AShortOrMissingFileFailsTheDigest) {
  TempFolder tmp;
  std::ofstream(tmp.Path("short")) << "abc";
  for (const char* name : {"short", "missing"}) {
    ParallelMd5 md5;
    md5.UpdateFromFile(tmp.Path(name), 0, 10);
    EXPECT_THROW((void)md5.Finish(), std::runtime_error) << name;
  }
  ParallelMd5 dropped;  // destroyed with work pending: stops without hashing it
  for (int i = 0; i < 50; ++i) dropped.Update(Bytes(65536, 1));
}

}  // namespace
}  // namespace quorvel
