// Applying a patch that came from outside: the applier either fails with PatchError or gives
// exactly the target its header names, never more, whatever the lengths inside claim. The seeds
// are patches made against the reference below (a file of text-like and random runs), so the
// fuzzer starts from frames that zstd accepts and mutates from there.
#include <random>

#include "fuzz_input.h"
#include "platform/zstd/binary_patch.h"

namespace {

const quorvel::Bytes& Reference() {
  static const quorvel::Bytes reference = [] {
    std::mt19937 rng(29);
    quorvel::Bytes out(96 << 10);
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = (i / 4096) % 2 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>("lesson page "[i % 12]);
    return out;
  }();
  return reference;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const PatchInput patch = PatchInput::Memory(ByteSpan(data, size));
  const std::optional<BinaryPatch::Header> header = BinaryPatch::ReadHeader(patch);
  std::uint64_t given = 0;
  try {
    const std::uint64_t produced = BinaryPatch::Apply(PatchInput::Memory(Reference()), patch, [&](ByteSpan piece) {
      fuzz::Require(piece.size() <= BinaryPatch::kMaxChunkBytes, "a piece within the chunk limit");
      given += piece.size();
    });
    fuzz::Require(header && produced == header->targetSize && given == produced, "an applied patch gives its target");
  } catch (const PatchError&) {
    fuzz::Require(!header || given <= header->targetSize, "no more than the named target before failing");
  }
  return 0;
}
