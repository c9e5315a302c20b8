// Scoring a spoken answer once the recording ends: reading and resampling the record file, and the
// recogniser's two passes (alignment and free phones). `x_realtime` is seconds of audio scored per
// second of CPU; the student waits for the scoring after each answer.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "platform/speech/audio_resampler.h"
#include "platform/speech/speech_scorer.h"
#include "platform/speech/wav_audio.h"

namespace {

using namespace quorvel;

constexpr const char* kReference = "I would like a cup of tea please";

Bytes Fixture(const char* path = QUORVEL_BENCH_SPEECH_WAV) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The espeak-ng sentence (22.05 kHz) to 16 kHz.
void BM_ReadAndResample(benchmark::State& state) {
  const Bytes file = Fixture();
  double seconds = 0;
  for (auto _ : state) {
    const PcmAudio audio = WavAudio::Decode(file);
    seconds += static_cast<double>(audio.samples.size()) / audio.sampleRate;
    benchmark::DoNotOptimize(AudioResampler::To16k(audio));
  }
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadAndResample)->Unit(benchmark::kMillisecond);

// The reference sentence (arg 0), and the reference with "milk" for "tea" (arg 1), whose reference
// falls out of the first alignment's beams and takes the wider second pass.
void BM_ScoreSentence(benchmark::State& state) {
  const std::vector<std::int16_t> pcm =
      AudioResampler::To16k(WavAudio::Decode(Fixture(state.range(0) == 0 ? QUORVEL_BENCH_SPEECH_WAV : QUORVEL_BENCH_SPEECH_CHANGED_WAV)));
  SpeechScorer scorer(SpeechScorer::DefaultModelFolder());
  scorer.Score(pcm, kReference);  // the model loads once, outside the figures
  for (auto _ : state) benchmark::DoNotOptimize(scorer.Score(pcm, kReference));
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(pcm.size()) / 16000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScoreSentence)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first score of a process, the model's loading included.
void BM_FirstScore(benchmark::State& state) {
  const std::vector<std::int16_t> pcm = AudioResampler::To16k(WavAudio::Decode(Fixture()));
  for (auto _ : state) {
    SpeechScorer scorer(SpeechScorer::DefaultModelFolder());
    benchmark::DoNotOptimize(scorer.Score(pcm, kReference));
  }
}
BENCHMARK(BM_FirstScore)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
