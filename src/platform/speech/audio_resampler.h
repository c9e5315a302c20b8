// AudioResampler: mono audio brought to the recogniser's 16 kHz, 16-bit form. A windowed-sinc
// filter (Blackman window, 16 zero crossings a side) that also low-passes below the new Nyquist
// rate when the source is faster, so the speech band keeps no aliases of what lay above it.
//
//   std::vector<std::int16_t> pcm = AudioResampler::To16k(WavAudio::Decode(bytes));
#pragma once

#include <cstdint>
#include <vector>

#include "platform/speech/wav_audio.h"

namespace quorvel {

class AudioResampler {
 public:
  static constexpr int kRate = 16000;
  // Samples outside -1..1 are clipped. A rate below 4 kHz or above 192 kHz throws SpeechError.
  static std::vector<std::int16_t> To16k(const PcmAudio& audio);
};

}  // namespace quorvel
