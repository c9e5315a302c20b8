/*
 * Creates patches from a reference and a target, applies them and compares the result with the
 * target. Inputs come from seeded generators, so sizes and failures repeat from run to run. The
 * tests go from many kinds of change in memory, through files read with the default options, to
 * patches with single fields overwritten, which must end in PatchError. Apply hands its output to
 * a callback piece by piece, so the tests gather or count the pieces themselves.
 */
#include "platform/zstd/binary_patch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

// Random bytes hardly compress, so a small patch can only come from matches found in the
// reference.
Bytes Random(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

// `file` with `places` runs of fresh bytes written over it, `share` of its bytes in all.
Bytes Edited(Bytes file, int places, double share, std::uint32_t seed) {
  std::mt19937 rng(seed);
  // For 768 KiB, four places and a share of 0.01 this is 786432 * 0.01 / 4, cut to 1966 bytes a
  // run.
  const auto run = static_cast<std::size_t>(static_cast<double>(file.size()) * share / places);
  for (int i = 0; i < places; ++i) {
    // The 17 moves the runs off round offsets: in that example the second starts at 196625, not at
    // 196608, which is exactly three 64 KiB chunks.
    const std::size_t at = (file.size() / places) * static_cast<std::size_t>(i) + 17;
    for (std::size_t k = 0; k < run && at + k < file.size(); ++k) file[at + k] = static_cast<std::uint8_t>(rng());
  }
  return file;
}

Bytes Applied(ByteSpan reference, ByteSpan patch) {
  Bytes out;
  BinaryPatch::Apply(PatchInput::Memory(reference), PatchInput::Memory(patch), [&](ByteSpan piece) {
    out.insert(out.end(), piece.begin(), piece.end());
  });
  return out;
}

// Small chunks, so a file of a few hundred KiB crosses many of them and their windows.
constexpr BinaryPatch::Options kSmallChunks{.chunkBytes = 64 << 10, .marginBytes = 32 << 10, .level = 6};

TEST(BinaryPatchTest, EveryKindOfChangeIsReproducedExactlyAndSmallChangesMakeSmallPatches) {
  const Bytes base = Random(768 << 10, 1);
  Bytes inserted = base;  // 20 KiB new near the start: everything after it moves
  const Bytes fresh = Random(20 << 10, 2);
  inserted.insert(inserted.begin() + 5000, fresh.begin(), fresh.end());
  Bytes cut = base;  // 10 KiB gone in the middle
  cut.erase(cut.begin() + 300000, cut.begin() + 310240);
  struct Case {
    const char* what;
    Bytes reference, target;
    double mostShare;  // of the target's size the patch may take
  };
  const Case cases[] = {
      {"1% changed in four places", base, Edited(base, 4, 0.01, 3), 0.03},
      {"content inserted", base, inserted, 0.05},
      {"content removed", base, cut, 0.02},
      {"the same file", base, base, 0.01},
      {"grown by a tenth at its end", base, [&] { Bytes t = base; const Bytes more = Random(base.size() / 10, 11); t.insert(t.end(), more.begin(), more.end()); return t; }(), 0.12},
      {"unrelated content", base, Random(100000, 9), 1.1},
      {"from nothing", Bytes{}, Random(3000, 4), 1.1},
      {"to nothing", base, Bytes{}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes patch = BinaryPatch::Create(PatchInput::Memory(c.reference), PatchInput::Memory(c.target), kSmallChunks);
    // An empty target counts as 100 bytes, since its patch still holds a header and a bound of
    // zero could not be met. In the 1% case the bound is about 23592 bytes, of which the fresh
    // bytes need about 7864.
    EXPECT_LE(static_cast<double>(patch.size()), c.mostShare * static_cast<double>(std::max<std::size_t>(c.target.size(), 100)));
    EXPECT_EQ(Applied(c.reference, patch), c.target);
    const auto header = BinaryPatch::ReadHeader(PatchInput::Memory(patch));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->sourceSize, c.reference.size());
    EXPECT_EQ(header->targetSize, c.target.size());
  }
}

TEST(BinaryPatchTest, FilesAreReadInSlicesWithTheDefaultChunks) {
  TempFolder tmp;
  const Bytes base = Random(12 << 20, 5);  // more than one default chunk
  const Bytes target = Edited(base, 3, 0.01, 6);
  auto write = [&](const char* name, const Bytes& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is handed on.
    std::ofstream(tmp.Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return tmp.Path(name);
  };
  const std::string from = write("from", base), to = write("to", target);
  const Bytes patch = BinaryPatch::Create(PatchInput::File(from), PatchInput::File(to));
  EXPECT_LT(patch.size(), target.size() * 3 / 100);
  const std::string patchFile = write("patch", patch);
  Bytes out;
  std::size_t largestPiece = 0;
  EXPECT_EQ(BinaryPatch::Apply(PatchInput::File(from), PatchInput::File(patchFile),
                               [&](ByteSpan piece) {
                                 largestPiece = std::max(largestPiece, piece.size());
                                 out.insert(out.end(), piece.begin(), piece.end());
                               }),
            target.size());
  EXPECT_EQ(out, target);
  // With a 12 MiB target this also means that Apply must deliver at least two pieces.
  EXPECT_LE(largestPiece, std::size_t{8} << 20);
}

// A patch comes from outside: damaged, cut, meant for another file or built to make the applier
// reserve or write too much, it fails with PatchError and gives no more than the target it names.
TEST(BinaryPatchTest, HostilePatchesAndOtherReferencesFailWithPatchError) {
  const Bytes base = Random(200 << 10, 7);
  const Bytes target = Edited(base, 2, 0.02, 8);
  const Bytes patch = BinaryPatch::Create(PatchInput::Memory(base), PatchInput::Memory(target), kSmallChunks);
  // Copies the good patch and writes the low `bytes` bytes of `value` at `at`, lowest first:
  // with(44, 0x7FFFFFFF, 4) puts FF FF FF 7F there and leaves the rest valid.
  auto with = [&](std::size_t at, std::uint64_t value, int bytes) {
    Bytes p = patch;
    for (int i = 0; i < bytes; ++i) p[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return p;
  };
  // The cases rely on this layout: target size at 16 (8 bytes), chunk count at 24 (4), then window
  // start (8), window length, chunk length and frame length (4 each). The first frame thus starts
  // at 28 + 20 = 48. If the format changes, these offsets must follow.
  constexpr std::size_t kChunk0 = 28;  // the first chunk's header
  Bytes changedReference = base;
  changedReference[patch.size() % base.size()] ^= 0x40;
  Bytes longerReference = base;
  longerReference.push_back(0);
  struct Case {
    const char* what;
    Bytes reference, patch;
  };
  std::vector<Case> cases = {
      {"not a patch", base, Random(500, 10)},
      {"empty", base, Bytes{}},
      {"another file of the same size", changedReference, patch},
      {"a file of another size", longerReference, patch},
      {"a bit flipped in a frame", base, [&] { Bytes p = patch; p[kChunk0 + 20 + 40] ^= 1; return p; }()},
      {"bytes past the last chunk", base, [&] { Bytes p = patch; p.push_back(0); return p; }()},
      {"a target size larger than the chunks", base, with(16, target.size() + 1, 8)},
      {"a huge target size", base, with(16, ~std::uint64_t{0}, 8)},
      {"more chunks than it holds", base, with(24, 0xFFFFFFFF, 4)},
      {"a window past the file's end", base, with(kChunk0, base.size() - 10, 8)},
      {"a window beyond the limit", base, with(kChunk0 + 8, 0xFFFFFFFF, 4)},
      {"a chunk beyond the limit", base, with(kChunk0 + 12, 0xFFFFFFFF, 4)},
      {"a frame longer than the patch", base, with(kChunk0 + 16, 0x7FFFFFFF, 4)},
      {"a frame of nothing", base, with(kChunk0 + 16, 0, 4)},
  };
  // The cuts fall in the file header, in the first chunk's header, ten bytes into its frame (58 -
  // 48), and just before the last byte.
  for (std::size_t cutAt : {std::size_t{5}, kChunk0 + 3, kChunk0 + 30, patch.size() - 1})
    cases.push_back({"cut short", base, Bytes(patch.begin(), patch.begin() + static_cast<std::ptrdiff_t>(cutAt))});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint64_t given = 0;
    EXPECT_THROW(BinaryPatch::Apply(PatchInput::Memory(c.reference), PatchInput::Memory(c.patch),
                                    [&](ByteSpan piece) { given += piece.size(); }),
                 PatchError);
    // Pieces may arrive before the damage is noticed, so the count need not be zero, but it stays
    // within the real target even when the patch names a huge size.
    EXPECT_LE(given, target.size());
  }
}

}  // namespace
}  // namespace quorvel
