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
  // The filter tabulated at kSteps points per input sample and read with linear interpolation:
  // computing its sines and cosines per tap cost more than all the recogniser's work.
  constexpr int kSteps = 256;
  const double pi = std::numbers::pi;
  std::vector<double> kernel(static_cast<std::size_t>(half) * kSteps + 2);
  for (std::size_t i = 0; i < kernel.size(); ++i) {
    const double x = std::min(static_cast<double>(i) / kSteps, static_cast<double>(half));
    const double w = 0.42 + 0.5 * std::cos(pi * x / half) + 0.08 * std::cos(2 * pi * x / half);
    kernel[i] = cutoff * (x == 0 ? 1.0 : std::sin(pi * cutoff * x) / (pi * cutoff * x)) * w;
  }
  auto filter = [&](double x) {
    const double at = std::abs(x) * kSteps;
    const std::size_t i = static_cast<std::size_t>(at);
    const double f = at - static_cast<double>(i);
    return kernel[i] + (kernel[i + 1] - kernel[i]) * f;
  };
  const std::size_t count = static_cast<std::size_t>(static_cast<double>(in.size()) / step);
  out.reserve(count);
  for (std::size_t j = 0; j < count; ++j) {
    const double t = static_cast<double>(j) * step;
    const long centre = static_cast<long>(t);
    double sum = 0, weight = 0;
    for (long k = std::max(0L, centre - half + 1); k <= std::min(static_cast<long>(in.size()) - 1, centre + half); ++k) {
      const double h = filter(t - static_cast<double>(k));
      sum += in[static_cast<std::size_t>(k)] * h;
      weight += h;
    }
    // Normalised by the taps' sum, so the edges (fewer taps) keep their level.
    out.push_back(ToPcm16(weight > 0 ? sum / weight : 0.0));
  }
  return out;
}

}  // namespace quorvel
