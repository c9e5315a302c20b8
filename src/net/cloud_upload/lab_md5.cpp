/*
 * Computes MD5 incrementally. Update cuts the input into 64-byte blocks for Transform, which mixes
 * them into mState, while a partial block waits in mBuffer with mLength modulo 64 as its fill
 * level. Final sends the padding and the length through the same Update, prints the state and
 * resets.
 */
#include "net/cloud_upload/lab_md5.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace quorvel::QiNiuTools {

namespace {
constexpr std::uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
}  // namespace

void LabMD5::Transform(const std::uint8_t* block) {
  std::uint32_t m[16];
  // Words are assembled byte by byte, lowest first, so neither the host's byte order nor the
  // block's alignment matters: bytes 1, 2, 3, 4 become 0x04030201.
  for (int i = 0; i < 16; ++i)
    m[i] = static_cast<std::uint32_t>(block[4 * i]) | static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
           static_cast<std::uint32_t>(block[4 * i + 2]) << 16 | static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
  std::uint32_t a = mState[0], b = mState[1], c = mState[2], d = mState[3];
  // Four rounds of sixteen steps, each with its own mixing function f and its own order g of
  // reading the words. The second round, for example, starts with words 1, 6, 11, 0.
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const std::uint32_t next = b + std::rotl(a + f + kSine[i] + m[g], static_cast<int>(kShift[i]));
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // Adding to the old state instead of replacing it chains each block to the ones before it.
  mState[0] += a;
  mState[1] += b;
  mState[2] += c;
  mState[3] += d;
}

void LabMD5::Update(ByteSpan data) {
  // Must be taken before mLength grows, as it tells how many bytes already wait in mBuffer.
  std::size_t used = static_cast<std::size_t>(mLength % 64);
  mLength += data.size();
  std::size_t at = 0;
  if (used > 0) {
    const std::size_t take = std::min(data.size(), 64 - used);
    std::copy_n(data.begin(), take, mBuffer.begin() + static_cast<std::ptrdiff_t>(used));
    at = take;
    // The block is still not full, so the bytes just wait. With 60 waiting and 10 arriving, 4
    // complete the block and the other 6 end up at the start of the buffer.
    if (used + take < 64) return;
    Transform(mBuffer.data());
  }
  for (; data.size() - at >= 64; at += 64) Transform(data.data() + at);
  std::copy(data.begin() + static_cast<std::ptrdiff_t>(at), data.end(), mBuffer.begin());
}

std::string LabMD5::Final() {
  // Captured before padding, because Update counts the padding bytes in mLength too.
  const std::uint64_t bits = mLength * 8;
  static constexpr std::uint8_t kPad[64] = {0x80};
  const std::size_t used = static_cast<std::size_t>(mLength % 64);
  // Fills up to 56 bytes modulo 64, leaving 8 for the length. With 3 bytes waiting it adds 53;
  // with 60 waiting it adds 60 and runs into another block. At least the 0x80 byte is added.
  Update(ByteSpan(kPad, used < 56 ? 56 - used : 120 - used));
  std::uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  Update(ByteSpan(length, 8));
  std::string out;
  char word[9];
  for (std::uint32_t s : mState) {
    const std::uint32_t reversed = (s >> 24) | ((s >> 8) & 0xFF00u) | ((s << 8) & 0xFF0000u) | (s << 24);
    std::snprintf(word, sizeof word, "%08x", reversed);
    out += word;
  }
  Reset();
  return out;
}

void LabMD5::Reset() { *this = LabMD5(); }

std::string LabMD5::Hex(ByteSpan data) {
  LabMD5 md5;
  md5.Update(data);
  return md5.Final();
}

}  // namespace quorvel::QiNiuTools
