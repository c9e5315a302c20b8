// WAV files as they come from outside: the formats read, and headers that lie.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "platform/speech/audio_resampler.h"
#include "platform/speech/speech_error.h"
#include "platform/speech/wav_audio.h"

namespace quorvel {
namespace {

// RIFF numbers are little-endian, so the low byte goes first: 16000 (0x3E80) becomes 80 3E 00 00.
void Put32(Bytes& b, std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); }
void Put16(Bytes& b, std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); }
// Copies exactly four characters without the terminator, which is why "fmt " needs its trailing
// space.
void Tag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// The defaults describe a valid 16-bit mono file at 16 kHz, so a case names only the fields it
// changes. The -1 fields are wider than what the file stores, which leaves room for every value a
// false header may claim.
struct Header {
  std::uint16_t encoding{1}, channels{1};
  std::uint32_t rate{16000};
  std::uint16_t bits{16};
  int blockAlign{-1};          // -1: what the fields give
  std::int64_t dataSize{-1};   // -1: the payload's size
  bool extensible{false};
};

// Writes the RIFF header, a LIST chunk, the format chunk and the data chunk, in that order. Fields
// are written as given, even when they contradict each other, so the same builder makes both good
// and lying files.
Bytes Wav(const Header& h, const Bytes& payload) {
  Bytes b;
  Tag(b, "RIFF");
  Put32(b, 0);  // readers ignore the RIFF size, as many writers get it wrong
  Tag(b, "WAVE");
  Tag(b, "LIST");  // a chunk to skip, odd-sized and padded
  Put32(b, 3);
  // The chunk's size says 3, but a pad byte follows to keep chunks on even offsets. A reader that
  // skips only 3 bytes would miss the "fmt " tag.
  b.insert(b.end(), {'a', 'b', 'c', 0});
  Tag(b, "fmt ");
  Put32(b, h.extensible ? 40 : 16);
  Put16(b, h.extensible ? 0xFFFE : h.encoding);
  Put16(b, h.channels);
  Put32(b, h.rate);
  // Bytes per frame: 2 channels of 8 bits give 2.
  const std::uint16_t align = h.blockAlign >= 0 ? static_cast<std::uint16_t>(h.blockAlign) : static_cast<std::uint16_t>(h.channels * h.bits / 8);
  Put32(b, h.rate * align);
  Put16(b, align);
  Put16(b, h.bits);
  // The extension adds 24 bytes to the basic 16, making the 40 declared above: its own size (22),
  // the valid bits, the channel mask, then a 16-byte format identifier. The real encoding is in
  // the first two bytes of that identifier, as the main field holds only 0xFFFE.
  if (h.extensible) {
    Put16(b, 22);
    Put16(b, h.bits);
    Put32(b, 0);
    Put16(b, h.encoding);
    b.insert(b.end(), 14, 0);
  }
  Tag(b, "data");
  Put32(b, h.dataSize >= 0 ? static_cast<std::uint32_t>(h.dataSize) : static_cast<std::uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

TEST(WavAudioTest, ReadsEachSampleFormatAsMono) {
  Bytes float32(8);
  const float half = 0.5f, minusHalf = -0.5f;
  std::memcpy(float32.data(), &half, 4);
  std::memcpy(float32.data() + 4, &minusHalf, 4);
  // The expected values are fractions of full scale: bytes 00 40 are 0x4000, and 16384 / 32768 =
  // 0.5. 8-bit samples are unsigned around 128, so the stereo frame 192, 128 is 0.5 and 0, which
  // mix to 0.25. In the last case a frame takes 4 bytes, so the fifth byte is left over.
  struct Case {
    const char* what;
    Header header;
    Bytes payload;
    std::vector<float> samples;
  } cases[] = {
      {"16-bit", {}, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
      {"8-bit stereo, mixed down", {.channels = 2, .bits = 8}, {192, 128, 64, 64}, {0.25f, -0.5f}},
      {"24-bit", {.bits = 24}, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, {0.5f, -0.5f}},
      {"32-bit", {.bits = 32}, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}, {0.5f, -0.5f}},
      {"float", {.encoding = 3, .bits = 32}, float32, {0.5f, -0.5f}},
      {"extensible 16-bit", {.extensible = true}, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
      {"a data size past the end reads what is there", {.dataSize = 0xFFFFFFFF}, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
      {"a partial last frame is dropped", {.channels = 2}, {0x00, 0x40, 0x00, 0x40, 0x00}, {0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PcmAudio audio = WavAudio::Decode(Wav(c.header, c.payload));
    EXPECT_EQ(audio.sampleRate, static_cast<int>(c.header.rate));
    ASSERT_EQ(audio.samples.size(), c.samples.size());
    for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(audio.samples[i], c.samples[i], 1e-6);
  }
}

TEST(WavAudioTest, RefusesHeadersThatLieOrHoldNothing) {
  // Four bytes of payload, so the cases that use it are refused for their header and not for lack
  // of samples.
  const Bytes two{0, 0, 0, 0};
  Bytes riffOnly{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  Bytes formatPastEnd = riffOnly;
  // Declares a format chunk of 65535 bytes and supplies two.
  formatPastEnd.insert(formatPastEnd.end(), {'f', 'm', 't', ' ', 0xFF, 0xFF, 0, 0, 1, 0});
  Bytes dataFirst = riffOnly;
  dataFirst.insert(dataFirst.end(), {'d', 'a', 't', 'a', 2, 0, 0, 0, 0, 0});
  struct Case {
    const char* what;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"not RIFF", Bytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no RIFF/WAVE header"},
      {"too short", Bytes{'R', 'I', 'F', 'F'}, "no RIFF/WAVE header"},
      {"no chunks", riffOnly, "no format chunk"},
      {"a format chunk past the end", formatPastEnd, "format chunk past the end"},
      {"data before format", dataFirst, "data before the format chunk"},
      {"no samples", Wav({}, {}), "no samples"},
      {"zero channels", Wav({.channels = 0}, two), "0 channels"},
      {"a block size that disagrees", Wav({.blockAlign = 7}, two), "block size 7"},
      {"no rate", Wav({.rate = 0}, two), "sample rate 0"},
      {"a rate of billions", Wav({.rate = 4000000000u}, two), "sample rate 4000000000"},
      {"12-bit", Wav({.bits = 12}, two), "12-bit samples"},
      {"A-law", Wav({.encoding = 6, .bits = 8}, two), "encoding 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      WavAudio::Decode(c.file);
      ADD_FAILURE() << "read";
    } catch (const SpeechError& e) {
      EXPECT_EQ(e.kind(), SpeechError::Kind::BadAudio);
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// A tone below the new Nyquist rate keeps its pitch and level; one above it is filtered out rather
// than folded into the speech band.
TEST(AudioResamplerTest, KeepsTheSpeechBandAndDropsWhatLiesAbove) {
  // One second at half of full scale, so the output should have about 16000 samples whatever the
  // input rate.
  auto tone = [](int rate, double hz) {
    PcmAudio a{rate, std::vector<float>(rate)};  // one second
    for (int i = 0; i < rate; ++i) a.samples[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / rate));
    return a;
  };
  // Measures pitch by counting sign changes: a sine crosses zero twice a cycle, so 440 Hz over one
  // second gives about 880.
  auto crossings = [](const std::vector<std::int16_t>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  // Leaves out 200 samples at each end, where a filter has neighbours on one side only. Writing i
  // + 200 < size avoids the unsigned wrap that size - 200 would have on a short output.
  auto peak = [](const std::vector<std::int16_t>& s) {
    int p = 0;
    for (std::size_t i = 200; i + 200 < s.size(); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p / 32767.0;
  };
  for (int rate : {8000, 16000, 22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::vector<std::int16_t> out = AudioResampler::To16k(tone(rate, 440));
    EXPECT_NEAR(static_cast<double>(out.size()), 16000, 1);
    EXPECT_NEAR(crossings(out), 880, 2);
    EXPECT_NEAR(peak(out), 0.5, 0.02);
  }
  // 11000 Hz lies above the 8000 Hz that 16 kHz audio can hold. Without the filter it would fold
  // to 5000 Hz at nearly full level.
  EXPECT_LT(peak(AudioResampler::To16k(tone(44100, 11000))), 0.02);
  EXPECT_THROW(AudioResampler::To16k(PcmAudio{1000, {0.f}}), SpeechError);
}

}  // namespace
}  // namespace quorvel
