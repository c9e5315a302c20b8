// The recogniser scoring speech that espeak-ng spoke (fixtures made at build time) against a
// reference text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/speech/audio_resampler.h"
#include "platform/speech/speech_error.h"
#include "platform/speech/speech_scorer.h"
#include "platform/speech/wav_audio.h"

namespace quorvel {
namespace {

// Eight words; the tests below index them from 0, so 5 is "of" and 6 is "tea".
constexpr const char* kReference = "I would like a cup of tea, please.";

// Takes a fixture through the decoder and the resampler, so the scorer gets 16 kHz mono samples
// whatever rate the file has. The braces still choose the iterator-pair constructor, as stream
// iterators do not convert to bytes.
std::vector<std::int16_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(QUORVEL_SPEECH_FIXTURE_DIR) + "/" + name + ".wav", std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return AudioResampler::To16k(WavAudio::Decode(bytes));
}

// Built at the first call and then shared by the tests that call it, so a score must not depend on
// what was scored before.
SpeechScorer& Scorer() {
  static SpeechScorer scorer(SpeechScorer::DefaultModelFolder());
  return scorer;
}

TEST(SpeechScorerTest, TheRightSentenceScoresClearlyAboveAnotherOne) {
  const std::vector<std::int16_t> right = Fixture("right");
  const SpeechScore said = Scorer().Score(right, kReference);
  EXPECT_TRUE(said.aligned);
  EXPECT_GE(said.overall, 70);
  // The margin is relative to the right sentence: if that scores 75, these may reach 35 at most.
  for (const char* other : {"wrong", "wrong_slow"}) EXPECT_LE(Scorer().Score(Fixture(other), kReference).overall, said.overall - 40) << other;
  EXPECT_NEAR(said.duration, static_cast<double>(right.size()) / 16000, 0.01);
  // Every word, as the reference writes it, in order within the audio.
  const char* words[] = {"I", "would", "like", "a", "cup", "of", "tea", "please"};
  // Asserted, since the loop below indexes both lists by the same i.
  ASSERT_EQ(said.words.size(), std::size(words));
  double last = 0;
  for (std::size_t i = 0; i < said.words.size(); ++i) {
    SCOPED_TRACE(words[i]);
    EXPECT_EQ(said.words[i].word, words[i]);
    // A word may start exactly where the one before ended, and gaps are allowed, but words must
    // not overlap.
    EXPECT_GE(said.words[i].start, last);
    EXPECT_GT(said.words[i].end, said.words[i].start);
    last = said.words[i].end;
  }
  EXPECT_LE(last, said.duration);
}

// One word changed or left out: that word scores low, below its score in the right sentence and
// below every other word, and the words said right keep their scores.
TEST(SpeechScorerTest, AWordSaidWrongScoresLowAndTheOthersKeepTheirs) {
  const SpeechScore right = Scorer().Score(Fixture("right"), kReference);
  // The number is the index of the word that the fixture changes: "tea" is substituted, "of" is
  // left out.
  for (const auto& [fixture, changed] : {std::pair{"substituted", 6u}, std::pair{"left_out", 5u}}) {
    SCOPED_TRACE(fixture);
    const SpeechScore said = Scorer().Score(Fixture(fixture), kReference);
    ASSERT_TRUE(said.aligned);
    ASSERT_EQ(said.words.size(), right.words.size());
    const int wrong = said.words[changed].score;
    EXPECT_LE(wrong, 20);
    EXPECT_LT(wrong, right.words[changed].score);
    double others = 0;
    for (std::size_t i = 0; i < said.words.size(); ++i) {
      if (i == changed) continue;
      EXPECT_GE(said.words[i].score, wrong + 20) << said.words[i].word;
      others += said.words[i].score;
    }
    // The mean of the seven other words. The check in the loop only keeps each of them 20 points
    // above the wrong one, so this one holds their general level.
    EXPECT_GE(others / static_cast<double>(said.words.size() - 1), 70);
    EXPECT_LT(said.overall, right.overall);
  }
}

// Both clips are three seconds at 16 kHz. The seed is fixed, so the noise is the same on every
// run.
TEST(SpeechScorerTest, SilenceAndNoiseScoreLow) {
  std::vector<std::int16_t> noise(3 * 16000);
  std::mt19937 random(7);
  std::normal_distribution<double> hiss(0, 300);  // about -40 dBFS
  // With a deviation of 300, the 16-bit limits lie more than 100 deviations away, so the cast does
  // not overflow in practice.
  for (std::int16_t& s : noise) s = static_cast<std::int16_t>(hiss(random));
  for (const auto& [what, audio] : {std::pair{"silence", std::vector<std::int16_t>(3 * 16000)}, std::pair{"hiss", noise}}) {
    SCOPED_TRACE(what);
    const SpeechScore score = Scorer().Score(audio, kReference);
    EXPECT_LE(score.overall, 15);
  }
}

// A word the dictionary lacks counts 0 and has no times; the rest are still scored.
TEST(SpeechScorerTest, AWordTheDictionaryLacksCountsNothing) {
  const SpeechScore score = Scorer().Score(Fixture("right"), "I would like a cup of tea please xqzzyv");
  ASSERT_EQ(score.words.size(), 9u);
  EXPECT_EQ(score.words[8].score, 0);
  EXPECT_EQ(score.words[8].start, -1);
  EXPECT_GE(score.words[6].score, 1);
  // The unknown ninth word still weighs on the overall score, so the same audio scores lower than
  // against the eight-word reference.
  EXPECT_LT(score.overall, Scorer().Score(Fixture("right"), kReference).overall);
}

TEST(SpeechScorerTest, RefusesWhatCannotBeScoredWithTheCause) {
  // One second of silence is acceptable audio, so the cases that use it fail on their text alone.
  // The long clip is a single sample over the limit.
  const std::vector<std::int16_t> second(16000, 0), tooLong(SpeechScorer::kMaxSamples + 1, 0);
  std::string manyWords;
  // The <= makes one word more than the limit.
  for (std::size_t i = 0; i <= SpeechScorer::kMaxWords; ++i) manyWords += "tea ";
  struct Case {
    const char* what;
    const std::vector<std::int16_t>* audio;
    std::string text;
    SpeechError::Kind kind;
    const char* reason;
  } cases[] = {
      {"no samples", nullptr, kReference, SpeechError::Kind::BadAudio, "no samples"},
      {"too long", &tooLong, kReference, SpeechError::Kind::BadAudio, "longer than two minutes"},
      {"no words", &second, " ,.!", SpeechError::Kind::BadReference, "has no words"},
      {"no English word", &second, "我想要一杯茶", SpeechError::Kind::BadReference, "in the model's dictionary"},
      {"too many words", &second, manyWords, SpeechError::Kind::BadReference, "more than 200 words"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // A null audio pointer in the table stands for an empty span.
      Scorer().Score(c.audio ? std::span<const std::int16_t>(*c.audio) : std::span<const std::int16_t>(), c.text);
      ADD_FAILURE() << "scored";
    } catch (const SpeechError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(SpeechScorerTest, AMissingModelIsAClearErrorEveryTime) {
  // Outside the try block: constructing with a missing folder must not throw, only scoring does.
  SpeechScorer scorer("/nonexistent/en-us");
  // The second round checks that a failed load does not leave the scorer looking loaded; it must
  // give the same error again.
  for (int i = 0; i < 2; ++i) {
    try {
      scorer.Score(Fixture("right"), kReference);
      ADD_FAILURE() << "scored";
    } catch (const SpeechError& e) {
      EXPECT_EQ(e.kind(), SpeechError::Kind::NoModel);
      EXPECT_NE(std::string(e.what()).find("no speech model in /nonexistent/en-us"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace quorvel
