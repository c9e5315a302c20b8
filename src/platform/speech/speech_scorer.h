// SpeechScorer: how well spoken English audio says a reference text, from the pocketsphinx
// recogniser and its US English model.
//
// Two passes over the same audio. The reference's words are aligned to it (a grammar of exactly
// those words in order, each alternate pronunciation allowed, an optional pause between them), and
// the audio is recognised freely as a loop of the model's phones. A word's score is the goodness of
// its pronunciation: the alignment's acoustic score over the word's frames against the phone
// loop's over the same frames, per frame, mapped linearly from kWorstGap (0) to kBestGap (100).
// The overall score is the words' mean; a word the dictionary lacks counts 0 and has no times.
// When one word was said wrong the reference may fall out of the search's beams; a second pass with
// wider beams then aligns it, so the words said right keep their scores and the wrong one scores
// low. Audio the reference cannot be aligned to (another sentence, silence) scores 0 throughout.
//
//   SpeechScorer scorer(SpeechScorer::DefaultModelFolder());
//   SpeechScore score = scorer.Score(AudioResampler::To16k(WavAudio::Decode(bytes)), "a cup of tea");
//
// The model loads at the first Score (about 0.1 s); one decoder serves the calls in turn, so any
// thread may call, and a second caller waits.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct WordScore {
  std::string word;  // as the reference writes it, without punctuation
  int score{0};      // 0 to 100
  double start{-1};  // seconds into the audio; -1 when the word was not aligned
  double end{-1};
};

struct SpeechScore {
  int overall{0};       // 0 to 100
  bool aligned{false};  // whether the reference could be aligned to the audio at all
  double duration{0};   // seconds of audio scored
  std::vector<WordScore> words;
};

class SpeechScorer {
 public:
  // Per-frame gaps (alignment minus phone loop, in the recogniser's score units) that map to 0 and
  // to 100: a word the reference explains as well as the free phones do scores 100; the worst gap
  // was measured on synthetic speech of right and wrong sentences.
  static constexpr double kWorstGap = -30, kBestGap = 0;
  // The recogniser's own beams for the alignment, and the wider ones of its second pass when the
  // reference falls out of them (a word said wrong); a second pass is taken only when more than half
  // of the reference's words score kGoodWord or more, so another sentence stays unaligned.
  static constexpr double kBeam = 1e-48, kWordBeam = 7e-29, kWideBeam = 1e-100, kWideWordBeam = 1e-80;
  static constexpr int kGoodWord = 50;
  static constexpr std::size_t kMaxSamples = 120u * 16000u;  // two minutes
  static constexpr std::size_t kMaxWords = 200;

  // `modelFolder` holds the acoustic model "en-us/" and the dictionary "cmudict-en-us.dict".
  explicit SpeechScorer(std::string modelFolder);
  ~SpeechScorer();
  // $QUORVEL_SPEECH_MODEL when set, else the model the build found (Debian's pocketsphinx-en-us).
  static std::string DefaultModelFolder();

  // 16 kHz mono samples. Throws SpeechError: NoModel when the model is missing or does not load
  // (then at every call), BadAudio for no samples or more than kMaxSamples, BadReference when no
  // word of the reference is in the dictionary or it has more than kMaxWords words.
  SpeechScore Score(std::span<const std::int16_t> pcm16k, std::string_view refText);

  SpeechScorer(const SpeechScorer&) = delete;
  SpeechScorer& operator=(const SpeechScorer&) = delete;

 private:
  struct Decoder;
  std::string m_modelFolder;
  std::mutex m_lock;
  std::unique_ptr<Decoder> m_decoder;  // made at the first Score
};

}  // namespace quorvel
