/*
 * Walks a RIFF file's chunks in order, skipping the ones it does not know, until the first data
 * chunk, whose frames it averages into mono floats. The format chunk must come before the data,
 * because its checked fields set the sample width and the frame size that the reading loop relies
 * on. Each refusal throws through one helper, so a caller gets either complete audio or a
 * SpeechError.
 */
#include "platform/speech/wav_audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/speech/speech_error.h"

namespace quorvel {
namespace {

// The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 does not
// fit a signed int.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

[[noreturn]] void Refuse(const std::string& why) { throw SpeechError(SpeechError::Kind::BadAudio, "not a WAV file we read: " + why); }

struct Format {
  int encoding{0};  // 1 PCM, 3 IEEE float
  int channels{0};
  int rate{0};
  int bits{0};
  int blockAlign{0};
};

Format ReadFormat(const std::uint8_t* p, std::size_t size) {
  if (size < 16) Refuse("format chunk of " + std::to_string(size) + " bytes");
  Format f{Le16(p), Le16(p + 2), static_cast<int>(Le32(p + 4)), Le16(p + 14), Le16(p + 12)};
  // Compared unsigned, so a rate of 2^31 or more is reported as written and not as a negative int.
  if (Le32(p + 4) > 192000) Refuse("sample rate " + std::to_string(Le32(p + 4)));
  if (f.encoding == 0xFFFE) {  // extensible: the real format is the sub-format's first two bytes
    if (size < 40) Refuse("extensible format chunk of " + std::to_string(size) + " bytes");
    f.encoding = Le16(p + 24);
  }
  if (f.encoding != 1 && f.encoding != 3) Refuse("encoding " + std::to_string(f.encoding) + " (only PCM and float)");
  if (f.channels < 1 || f.channels > 8) Refuse(std::to_string(f.channels) + " channels");
  if (f.rate < 4000) Refuse("sample rate " + std::to_string(f.rate));
  const bool bitsFit = f.encoding == 3 ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!bitsFit) Refuse(std::to_string(f.bits) + "-bit samples");
  // With channels and bits already checked, this makes the block size nonzero, so Decode can
  // divide by it, and equal to the bytes its loop steps per frame: 2 channels of 24 bits give 6.
  if (f.blockAlign != f.channels * f.bits / 8) Refuse("block size " + std::to_string(f.blockAlign) + " for " +
                                                      std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits");
  return f;
}

float Sample(const std::uint8_t* p, const Format& f) {
  switch (f.bits) {
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(Le16(p)) / 32768.0f;
    // The three bytes fill the top of a 32-bit word so that the sign bit lands in place: 00 00 40
    // becomes 0x40000000, which gives 0.5.
    case 24: return static_cast<std::int32_t>(p[0] << 8 | p[1] << 16 | static_cast<std::uint32_t>(p[2]) << 24) / 2147483648.0f;
    default:
      if (f.encoding == 3) {
        float v;
        std::uint32_t bits = Le32(p);
        std::memcpy(&v, &bits, 4);
        return v == v ? (v > 1 ? 1 : v < -1 ? -1 : v) : 0;  // NaN and out-of-range floats are clipped
      }
      return static_cast<std::int32_t>(Le32(p)) / 2147483648.0f;
  }
}

}  // namespace

PcmAudio WavAudio::Decode(ByteSpan file) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    Refuse("no RIFF/WAVE header");
  Format format;
  bool haveFormat = false;
  // Requiring a whole 8-byte chunk header here also keeps the subtraction for the bytes left from
  // wrapping below zero.
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const std::uint8_t* chunk = file.data() + at;
    const std::size_t left = file.size() - at - 8;
    const std::size_t size = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size > left) Refuse("format chunk past the end of the file");
      format = ReadFormat(chunk + 8, size);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) Refuse("data before the format chunk");
      // Division drops a trailing partial frame: 10 bytes at 4 per frame give 2 frames.
      const std::size_t frames = std::min(size, left) / format.blockAlign;
      if (frames == 0) Refuse("no samples");
      if (frames > kMaxFrames) Refuse("longer than two minutes at 192 kHz");
      PcmAudio audio{format.rate, std::vector<float>(frames)};
      const int width = format.bits / 8;
      const std::uint8_t* p = chunk + 8;
      for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < format.channels; ++c, p += width) sum += Sample(p, format);
        // The mean, unlike the sum, stays within -1 to 1.
        audio.samples[i] = sum / format.channels;
      }
      return audio;
    }
    if (size > left) break;
    at += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  Refuse(haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace quorvel
