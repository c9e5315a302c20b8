#include "platform/zstd/binary_patch.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace quorvel {

namespace {

// "QVPATCH" and the format's number; then the sizes of the reference and the target and the number
// of chunks; then per chunk its window in the reference, its length in the target and its frame's.
constexpr std::array<std::uint8_t, 8> kMagic{'Q', 'V', 'P', 'A', 'T', 'C', 'H', 1};
constexpr std::size_t kHeaderBytes = kMagic.size() + 8 + 8 + 4;
constexpr std::size_t kChunkHeaderBytes = 8 + 4 + 4 + 4;

void PutLe(Bytes& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t GetLe(const std::uint8_t* in, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
  return value;
}

std::string Text(std::uint64_t n) { return std::to_string(n); }

struct CCtxFree {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct DCtxFree {
  void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

void CheckZstd(std::size_t code, const char* what) {
  if (ZSTD_isError(code)) throw PatchError(std::string(what) + ": " + ZSTD_getErrorName(code));
}

// The smallest window log that spans `bytes`, within zstd's range.
int WindowLogFor(std::uint64_t bytes) {
  int log = 10;  // zstd's smallest window
  while (log < 30 && (std::uint64_t{1} << log) < bytes) ++log;
  return log;
}

}  // namespace

struct PatchInput::OpenFile {
  int fd{-1};
  std::string path;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

PatchInput PatchInput::Memory(ByteSpan bytes) {
  PatchInput input;
  input.m_bytes = bytes;
  input.m_size = bytes.size();
  return input;
}

PatchInput PatchInput::File(const std::string& path) {
  auto file = std::make_shared<OpenFile>();
  file->path = path;
  file->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (file->fd < 0 || ::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode))
    throw PatchError("cannot open " + path + ": " + (file->fd < 0 ? std::strerror(errno) : "not a file"));
  PatchInput input;
  input.m_file = std::move(file);
  input.m_size = static_cast<std::uint64_t>(st.st_size);
  return input;
}

void PatchInput::Read(std::uint64_t offset, std::span<std::uint8_t> into) const {
  if (offset > m_size || into.size() > m_size - offset)
    throw PatchError("a read past the end (" + Text(offset) + " + " + Text(into.size()) + " of " + Text(m_size) + " bytes)");
  if (into.empty()) return;  // an empty window: memcpy must not see its null pointer
  if (!m_file) {
    std::memcpy(into.data(), m_bytes.data() + offset, into.size());
    return;
  }
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::pread(m_file->fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw PatchError("cannot read " + m_file->path + (n < 0 ? std::string(": ") + std::strerror(errno) : ": it got shorter"));
    done += static_cast<std::size_t>(n);
  }
}

Bytes BinaryPatch::Create(const PatchInput& reference, const PatchInput& target, const Options& options) {
  if (options.chunkBytes < 1024 || options.chunkBytes > kMaxChunkBytes ||
      options.marginBytes > (kMaxWindowBytes - options.chunkBytes) / 2)
    throw PatchError("patch options out of range: chunks of 1 KiB to 16 MiB, a window of at most 32 MiB");
  const std::uint64_t sourceSize = reference.size(), targetSize = target.size();
  // The count is written once the chunks are made (their lengths ramp up to chunkBytes).
  if (targetSize / options.chunkBytes + 8 > UINT32_MAX) throw PatchError("the target is too large for one patch");
  std::uint32_t chunks = 0;
  std::unique_ptr<ZSTD_CCtx, CCtxFree> cctx(ZSTD_createCCtx());
  if (!cctx) throw PatchError("zstd could not make a compression context");

  Bytes patch(kMagic.begin(), kMagic.end());
  PutLe(patch, sourceSize, 8);
  PutLe(patch, targetSize, 8);
  const std::size_t countAt = patch.size();
  PutLe(patch, 0, 4);
  Bytes window, piece, frame, best;
  auto compress = [&](std::uint64_t from, std::uint32_t windowBytes, std::uint32_t length) {
    window.resize(windowBytes);
    reference.Read(from, window);
    frame.resize(ZSTD_compressBound(length));
    CheckZstd(ZSTD_CCtx_reset(cctx.get(), ZSTD_reset_session_and_parameters), "zstd reset");
    CheckZstd(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, options.level), "zstd level");
    const int windowLog = WindowLogFor(std::uint64_t{windowBytes} + length);
    CheckZstd(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_windowLog, windowLog), "zstd window");
    // Long-distance matching finds the reference's runs across the whole window, as zstd's own
    // patch-from does for large inputs.
    if (windowLog >= 24) CheckZstd(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_enableLongDistanceMatching, 1), "zstd ldm");
    CheckZstd(ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1), "zstd checksum");
    if (windowBytes > 0) CheckZstd(ZSTD_CCtx_refPrefix(cctx.get(), window.data(), window.size()), "zstd reference");
    const std::size_t written = ZSTD_compress2(cctx.get(), frame.data(), frame.size(), piece.data(), piece.size());
    CheckZstd(written, "zstd compress");
    frame.resize(written);
  };
  for (std::uint64_t at = 0, length = 0; at < targetSize; at += length) {
    // The first chunks are short and grow to the full length: an applier that hashes what it
    // writes can start hashing after a few milliseconds instead of after a whole chunk.
    length = std::min<std::uint64_t>({options.chunkBytes, std::max<std::uint64_t>(options.chunkBytes / 8, at), targetSize - at});
    piece.resize(static_cast<std::size_t>(length));
    target.Read(at, piece);
    // Where this part of the target most likely came from: the same share of the way into the
    // reference (edits spread over the file), or the same offset (a file grown or cut at its end).
    // The window reaches the margin further on each side, so content moved that far is still found.
    const std::uint64_t share = std::min<std::uint64_t>(
        sourceSize, static_cast<std::uint64_t>(static_cast<long double>(at) * static_cast<long double>(sourceSize) /
                                                static_cast<long double>(targetSize)));
    const std::uint64_t same = std::min(sourceSize, at);
    std::uint64_t bestFrom = 0;
    std::uint32_t bestWindow = 0;
    best.clear();
    for (const std::uint64_t near : {share, same}) {
      if (near == same && !best.empty() && (same > share ? same - share : share - same) < options.marginBytes / 2) break;
      const std::uint64_t from = near > options.marginBytes ? near - options.marginBytes : 0;
      const std::uint64_t to = std::min<std::uint64_t>(sourceSize, near + length + options.marginBytes);
      const auto windowBytes = static_cast<std::uint32_t>(to > from ? to - from : 0);
      compress(from, windowBytes, static_cast<std::uint32_t>(length));
      if (best.empty() || frame.size() < best.size()) {
        best.swap(frame);
        bestFrom = from;
        bestWindow = windowBytes;
      }
    }
    PutLe(patch, bestFrom, 8);
    PutLe(patch, bestWindow, 4);
    PutLe(patch, length, 4);
    PutLe(patch, best.size(), 4);
    patch.insert(patch.end(), best.begin(), best.end());
    ++chunks;
  }
  for (int i = 0; i < 4; ++i) patch[countAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(chunks >> (8 * i));
  return patch;
}

std::optional<BinaryPatch::Header> BinaryPatch::ReadHeader(const PatchInput& patch) {
  if (patch.size() < kHeaderBytes) return std::nullopt;
  std::array<std::uint8_t, kHeaderBytes> head{};
  try {
    patch.Read(0, head);
  } catch (const PatchError&) {
    return std::nullopt;
  }
  if (!std::equal(kMagic.begin(), kMagic.end(), head.begin())) return std::nullopt;
  return Header{GetLe(head.data() + 8, 8), GetLe(head.data() + 16, 8)};
}

std::uint64_t BinaryPatch::Apply(const PatchInput& reference, const PatchInput& patch,
                                 const std::function<void(ByteSpan)>& out) {
  const std::optional<Header> header = ReadHeader(patch);
  if (!header) throw PatchError("not a patch: the header is missing");
  if (header->sourceSize != reference.size())
    throw PatchError("the patch is for a file of " + Text(header->sourceSize) + " bytes, this one has " +
                     Text(reference.size()));
  std::array<std::uint8_t, 4> countBytes{};
  patch.Read(kHeaderBytes - 4, countBytes);
  const std::uint64_t chunks = GetLe(countBytes.data(), 4);
  // Every chunk costs its header in the patch: a count the patch cannot hold is refused up front.
  if (chunks > (patch.size() - kHeaderBytes) / kChunkHeaderBytes) throw PatchError("the patch is cut short");
  std::unique_ptr<ZSTD_DCtx, DCtxFree> dctx(ZSTD_createDCtx());
  if (!dctx) throw PatchError("zstd could not make a decompression context");
  const std::size_t maxFrame = ZSTD_compressBound(kMaxChunkBytes);

  std::uint64_t at = kHeaderBytes, produced = 0;
  Bytes window, frame, piece;
  for (std::uint64_t i = 0; i < chunks; ++i) {
    std::array<std::uint8_t, kChunkHeaderBytes> head{};
    if (patch.size() - at < kChunkHeaderBytes) throw PatchError("the patch is cut short");
    patch.Read(at, head);
    at += kChunkHeaderBytes;
    const std::uint64_t from = GetLe(head.data(), 8);
    const std::uint64_t windowBytes = GetLe(head.data() + 8, 4);
    const std::uint64_t length = GetLe(head.data() + 12, 4);
    const std::uint64_t frameBytes = GetLe(head.data() + 16, 4);
    if (windowBytes > kMaxWindowBytes || windowBytes > reference.size() || from > reference.size() - windowBytes)
      throw PatchError("a chunk's window lies outside the file or is too large");
    if (length == 0 || length > kMaxChunkBytes || length > header->targetSize - produced)
      throw PatchError("a chunk's length does not fit the target");
    if (frameBytes == 0 || frameBytes > maxFrame || frameBytes > patch.size() - at)
      throw PatchError("a chunk's frame does not fit the patch");
    window.resize(windowBytes);
    reference.Read(from, window);
    frame.resize(frameBytes);
    patch.Read(at, frame);
    at += frameBytes;
    if (ZSTD_getFrameContentSize(frame.data(), frame.size()) != length)
      throw PatchError("a chunk's frame does not name the chunk's length");
    piece.resize(length);
    CheckZstd(ZSTD_DCtx_reset(dctx.get(), ZSTD_reset_session_and_parameters), "zstd reset");
    if (windowBytes > 0) CheckZstd(ZSTD_DCtx_refPrefix(dctx.get(), window.data(), window.size()), "zstd reference");
    // One shot into a buffer of the chunk's length: zstd keeps no window of its own, and a frame
    // that would give more fails instead of growing anything.
    const std::size_t got = ZSTD_decompressDCtx(dctx.get(), piece.data(), piece.size(), frame.data(), frame.size());
    if (ZSTD_isError(got))
      throw PatchError(std::string("the patch does not apply to this file (chunk ") + Text(i) + "): " + ZSTD_getErrorName(got));
    if (got != length) throw PatchError("a chunk gave fewer bytes than it names");
    produced += length;
    out(piece);
  }
  if (produced != header->targetSize) throw PatchError("the patch gives fewer bytes than it names");
  if (at != patch.size()) throw PatchError("the patch has bytes past its last chunk");
  return produced;
}

}  // namespace quorvel
