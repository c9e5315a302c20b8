// WavAudio: a RIFF/WAVE file's samples as mono floats (-1..1) at the file's own rate. Reads PCM of
// 8, 16, 24 or 32 bits and 32-bit IEEE floats, in plain or extensible format chunks, 1 to 8
// channels (mixed down), 4 to 192 kHz. The file is outside input: chunk sizes are checked against
// the bytes there (a data chunk that claims more than the file holds is read as far as it goes, as
// streaming writers leave it), and a header whose fields disagree is refused.
//
//   PcmAudio audio = WavAudio::Decode(bytes);   // throws SpeechError (BadAudio) with the reason
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/bytes.h"

namespace quorvel {

struct PcmAudio {
  int sampleRate{0};
  std::vector<float> samples;  // mono
};

class WavAudio {
 public:
  // At most this many frames are kept (two minutes at 192 kHz); a longer file is refused.
  static constexpr std::size_t kMaxFrames = 192000u * 120u;
  static PcmAudio Decode(ByteSpan file);
};

}  // namespace quorvel
