// A damaged assembly is refused before the runtime's metadata reader, which trusts its input, sees it.
#include "platform/script/assembly_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace quorvel {
namespace {

// A file that can't be opened gives empty bytes, not an error, so the first test asserts a minimum
// size.
Bytes TestAssembly() {
  std::ifstream in(std::string(QUORVEL_TEST_ASSEMBLY_DIR) + "/TestHotFix.dll", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian. The top byte is cast before its shift because a promoted int would overflow at
// 0x80 and above. Needs at + 3 inside b.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Returns b.size() when nothing matches, so callers compare the result with the size before using
// it as an index.
std::size_t Find(const Bytes& b, std::string_view what) {
  return static_cast<std::size_t>(std::search(b.begin(), b.end(), what.begin(), what.end()) - b.begin());
}

TEST(AssemblyCheckTest, ASoundImagePasses) {
  const Bytes image = TestAssembly();
  ASSERT_GT(image.size(), 1024u);
  EXPECT_EQ(AssemblyCheck::FindProblem(image), std::nullopt);
}

TEST(AssemblyCheckTest, TruncatedImagesAreRefused) {
  const Bytes image = TestAssembly();
  // 0 and 2 end before the header offset at 0x3C; 0x40 ends just after it; the last drops a single
  // byte.
  for (std::size_t length : {std::size_t{0}, std::size_t{2}, std::size_t{0x40}, std::size_t{0x90}, image.size() / 4,
                             image.size() / 2, image.size() - 1}) {
    const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_NE(AssemblyCheck::FindProblem(cut), std::nullopt) << length;
  }
}

TEST(AssemblyCheckTest, FlippedHeaderBitsAreRefused) {
  const Bytes image = TestAssembly();
  const std::size_t pe = U32(image, 0x3C);
  const std::size_t metadata = Find(image, "BSJB");
  const std::size_t tables = Find(image, "#~");
  ASSERT_LT(metadata, image.size());
  ASSERT_LT(tables, image.size());
  struct Flip {
    std::size_t at;
    std::uint8_t mask;
  };
  // Each flip is applied alone. 0x40 in the top byte at 0x3C moves the PE header by 0x40000000,
  // and 0x80 at pe + 6 changes the section count by 128.
  for (const Flip& f : {Flip{0, 0x01}, Flip{0x3C + 3, 0x40}, Flip{pe + 1, 0x02}, Flip{pe + 6, 0x80}, Flip{pe + 24, 0x04},
                        Flip{metadata, 0x10}, Flip{metadata + 12, 0x80},  // version length
                        Flip{tables - 8 + 3, 0x80},                      // the tables stream's offset, high byte
                        Flip{tables - 4 + 3, 0x40}}) {                   // its size
    Bytes damaged = image;
    damaged[f.at] ^= f.mask;
    EXPECT_NE(AssemblyCheck::FindProblem(damaged), std::nullopt) << f.at;
  }
}

}  // namespace
}  // namespace quorvel
