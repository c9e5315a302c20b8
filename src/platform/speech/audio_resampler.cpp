#include "platform/speech/audio_resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/speech/speech_error.h"

namespace quorvel {
namespace {

std::int16_t ToPcm16(double v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); }

}  // namespace

std::vector<std::int16_t> AudioResampler::To16k(const PcmAudio& audio) {
  if (audio.sampleRate < 4000 || audio.sampleRate > 192000)
    throw SpeechError(SpeechError::Kind::BadAudio, "sample rate " + std::to_string(audio.sampleRate) + " out of range");
  const std::vector<float>& in = audio.samples;
  std::vector<std::int16_t> out;
  if (audio.sampleRate == kRate) {
    out.reserve(in.size());
    for (float v : in) out.push_back(ToPcm16(v));
    return out;
  }
  const double step = static_cast<double>(audio.sampleRate) / kRate;  // input samples per output sample
  const double cutoff = 0.95 * std::min(1.0, 1.0 / step);           // of the input's Nyquist rate
  const int half = static_cast<int>(std::ceil(16.0 / cutoff));       // taps a side, in input samples
  const std::size_t count = static_cast<std::size_t>(static_cast<double>(in.size()) / step);
  out.reserve(count);
  const double pi = std::numbers::pi;
  for (std::size_t j = 0; j < count; ++j) {
    const double t = static_cast<double>(j) * step;
    const long centre = static_cast<long>(t);
    double sum = 0, weight = 0;
    for (long k = centre - half + 1; k <= centre + half; ++k) {
      if (k < 0 || k >= static_cast<long>(in.size())) continue;
      const double x = t - static_cast<double>(k);
      const double w = 0.42 + 0.5 * std::cos(pi * x / half) + 0.08 * std::cos(2 * pi * x / half);
      const double s = x == 0 ? 1.0 : std::sin(pi * cutoff * x) / (pi * cutoff * x);
      const double h = cutoff * s * w;
      sum += in[static_cast<std::size_t>(k)] * h;
      weight += h;
    }
    // Normalised by the taps' sum, so the edges (fewer taps) keep their level.
    out.push_back(ToPcm16(weight > 0 ? sum / weight : 0.0));
  }
  return out;
}

}  // namespace quorvel
