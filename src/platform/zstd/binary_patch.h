// BinaryPatch: a patch that turns one version of a file (the reference) into the next (the target),
// made with zstd's patch-from mode, applied with bounded memory. The target is cut into chunks; each
// chunk is one zstd frame compressed against a window of the reference near the same place, so the
// applier holds one window, one chunk and one frame at a time whatever the file's size: at most
// kMaxWindowBytes + 2 x kMaxChunkBytes (the creator's defaults use half of that).
//
//   Bytes patch = BinaryPatch::Create(PatchInput::File(oldPath), PatchInput::File(newPath));
//   BinaryPatch::Apply(PatchInput::File(oldPath), PatchInput::Memory(patch),
//                      [&](ByteSpan piece) { out.Append(piece); });   // the target, in order
//
// A patch comes from outside: every length in it is checked against the limits and against the
// reference before memory is reserved, and each frame must give exactly the length its chunk names
// (and its content checksum), so a hostile or damaged patch, or a reference other than the one it
// was made from, ends in PatchError, never in a long or wrong target. A caller still checks the
// whole result against its own digest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/base/bytes.h"

namespace quorvel {

class PatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where BinaryPatch reads from: bytes in memory (which must outlive it) or a file, read in slices
// with pread, never whole. Copies share the open file.
class PatchInput {
 public:
  static PatchInput Memory(ByteSpan bytes);
  // Throws PatchError when the file cannot be opened.
  static PatchInput File(const std::string& path);

  std::uint64_t size() const { return m_size; }
  // Fills `into` from `offset` on. Throws PatchError when that range is not all there.
  void Read(std::uint64_t offset, std::span<std::uint8_t> into) const;

 private:
  struct OpenFile;
  ByteSpan m_bytes{};
  std::shared_ptr<OpenFile> m_file;
  std::uint64_t m_size{0};
};

class BinaryPatch {
 public:
  // The applier's limits: a chunk's length, its reference window's, and a frame's (zstd's bound of
  // a chunk of the largest length).
  static constexpr std::uint32_t kMaxChunkBytes = 16u << 20;
  static constexpr std::uint32_t kMaxWindowBytes = 32u << 20;

  struct Options {
    std::uint32_t chunkBytes{8u << 20};   // target bytes per frame (1 KiB to kMaxChunkBytes)
    std::uint32_t marginBytes{4u << 20};  // reference bytes on each side of a chunk's place: how far
                                          // content may have moved and still be found
    int level{12};                        // zstd's compression level
  };

  struct Header {
    std::uint64_t sourceSize{0};  // the reference the patch was made from
    std::uint64_t targetSize{0};
  };

  // The patch from `reference` to `target`. Memory: one chunk, its window and their frame. Throws
  // PatchError (an input that cannot be read, options out of range, zstd failing).
  static Bytes Create(const PatchInput& reference, const PatchInput& target, const Options& options);
  static Bytes Create(const PatchInput& reference, const PatchInput& target) { return Create(reference, target, Options{}); }

  // The sizes a patch names, or nullopt when it does not start like one of ours.
  static std::optional<Header> ReadHeader(const PatchInput& patch);

  // Applies `patch` to `reference`, handing the target to `out` in order, a chunk at a time (views
  // valid during the call). Returns the target's size. Throws PatchError when the patch is not one
  // of ours, is damaged or cut, names another reference (its size) or does not reproduce what it
  // was made from (a frame's checksum); whatever `out` throws passes through. `out` may have been
  // given part of the target by then.
  static std::uint64_t Apply(const PatchInput& reference, const PatchInput& patch,
                             const std::function<void(ByteSpan)>& out);
};

}  // namespace quorvel
