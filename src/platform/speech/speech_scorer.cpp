#include "platform/speech/speech_scorer.h"

#include <pocketsphinx.h>
#include <sphinxbase/fsg_model.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/speech/speech_error.h"

namespace quorvel {
namespace {

// The model's phones as words of their own (and its silence), for the free phone loop.
constexpr const char* kPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY", "F",
                                   "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY", "P",  "R",
                                   "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH", "SIL"};
constexpr const char* kSilenceWord = "ph_SIL";
constexpr double kFramesPerSecond = 100;

struct Segment {
  std::string word;
  int first{0}, last{0};  // frames, inclusive
  int acoustic{0};
};

// A word of the reference as the dictionary spells its entries: ASCII lower case; the text keeps
// letters, digits and apostrophes.
struct RefWord {
  std::string text, key;
  bool known{false};
};

std::vector<RefWord> Words(std::string_view text) {
  std::vector<RefWord> words;
  std::string current;
  auto flush = [&] {
    std::string key = current;
    while (!key.empty() && key.front() == '\'') key.erase(key.begin());
    while (!key.empty() && key.back() == '\'') key.pop_back();
    if (!key.empty()) {
      std::string lower = key;
      for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      words.push_back({key, lower});
    }
    current.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool inWord = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'' || c >= 0x80;
    if (inWord) {
      current += static_cast<char>(c);
    } else {
      flush();
    }
    if (words.size() > SpeechScorer::kMaxWords)
      throw SpeechError(SpeechError::Kind::BadReference, "the reference text has more than " + std::to_string(SpeechScorer::kMaxWords) + " words");
  }
  flush();
  if (words.size() > SpeechScorer::kMaxWords)
    throw SpeechError(SpeechError::Kind::BadReference, "the reference text has more than " + std::to_string(SpeechScorer::kMaxWords) + " words");
  return words;
}

// The dictionary's base word of an alternate pronunciation ("a(2)" is "a").
std::string BaseWord(const char* word) {
  std::string w = word;
  if (const std::size_t paren = w.find('('); paren != std::string::npos && paren > 0 && w.back() == ')') w.resize(paren);
  return w;
}

}  // namespace

struct SpeechScorer::Decoder {
  cmd_ln_t* config{nullptr};
  ps_decoder_t* ps{nullptr};

  ~Decoder() {
    if (ps) ps_free(ps);
    if (config) cmd_ln_free_r(config);
  }

  bool Known(const std::string& word) {
    char* pron = ps_lookup_word(ps, word.c_str());
    std::free(pron);
    return pron != nullptr;
  }

  // Makes `name` the active search over `fsg`; the search holds its own reference.
  void Use(const char* name, fsg_model_t* fsg) {
    const int set = ps_set_fsg(ps, name, fsg);
    fsg_model_free(fsg);
    if (set != 0 || ps_set_search(ps, name) != 0) throw SpeechError(SpeechError::Kind::NoModel, std::string("the recogniser refused its ") + name + " grammar");
  }

  // The search beams of the grammars made from now on.
  void SetBeams(double beam, double wordBeam) {
    cmd_ln_set_float_r(config, "-beam", beam);
    cmd_ln_set_float_r(config, "-pbeam", beam);
    cmd_ln_set_float_r(config, "-wbeam", wordBeam);
  }

  // Reference words in order, a pause allowed before, between and after them.
  void UseReference(const std::vector<RefWord>& words) {
    std::vector<const RefWord*> known;
    for (const RefWord& w : words) if (w.known) known.push_back(&w);
    logmath_t* lmath = ps_get_logmath(ps);
    const float lw = static_cast<float>(cmd_ln_float32_r(config, "-lw"));
    fsg_model_t* fsg = fsg_model_init("reference", lmath, lw, static_cast<int32>(known.size() + 1));
    fsg->start_state = 0;
    fsg->final_state = static_cast<int32>(known.size());
    const int32 half = logmath_log(lmath, 0.5), one = logmath_log(lmath, 1.0);
    const int32 silence = fsg_model_word_add(fsg, kSilenceWord);
    for (std::size_t i = 0; i < known.size(); ++i) {
      const int32 word = fsg_model_word_add(fsg, known[i]->key.c_str());
      fsg_model_trans_add(fsg, static_cast<int32>(i), static_cast<int32>(i), half, silence);
      fsg_model_trans_add(fsg, static_cast<int32>(i), static_cast<int32>(i + 1), half, word);
    }
    fsg_model_trans_add(fsg, fsg->final_state, fsg->final_state, one, silence);
    Use("reference", fsg);
  }

  void UsePhoneLoop() {
    logmath_t* lmath = ps_get_logmath(ps);
    const float lw = static_cast<float>(cmd_ln_float32_r(config, "-lw"));
    fsg_model_t* fsg = fsg_model_init("phones", lmath, lw, 2);
    fsg->start_state = 0;
    fsg->final_state = 1;
    const int32 each = logmath_log(lmath, 1.0 / std::size(kPhones));
    for (const char* phone : kPhones) {
      const int32 word = fsg_model_word_add(fsg, (std::string("ph_") + phone).c_str());
      fsg_model_trans_add(fsg, 0, 1, each, word);
      fsg_model_trans_add(fsg, 1, 1, each, word);
    }
    Use("phones", fsg);
  }

  // The active search's best path over the audio; empty when no path reaches the grammar's end.
  std::vector<Segment> Decode(std::span<const std::int16_t> pcm) {
    if (ps_start_utt(ps) < 0) throw SpeechError(SpeechError::Kind::NoModel, "the recogniser could not start an utterance");
    ps_process_raw(ps, pcm.data(), pcm.size(), FALSE, TRUE);
    ps_end_utt(ps);
    std::vector<Segment> path;
    int32 best = 0;
    if (ps_get_hyp(ps, &best) == nullptr) return path;
    for (ps_seg_t* seg = ps_seg_iter(ps); seg != nullptr; seg = ps_seg_next(seg)) {
      Segment s{BaseWord(ps_seg_word(seg))};
      ps_seg_frames(seg, &s.first, &s.last);
      int32 lm = 0, back = 0;
      ps_seg_prob(seg, &s.acoustic, &lm, &back);
      if (s.last >= s.first && s.word != "(NULL)") path.push_back(std::move(s));
    }
    return path;
  }
};

SpeechScorer::SpeechScorer(std::string modelFolder) : m_modelFolder(std::move(modelFolder)) {}
SpeechScorer::~SpeechScorer() = default;

SpeechScore SpeechScorer::Score(std::span<const std::int16_t> pcm16k, std::string_view refText) {
  if (pcm16k.empty()) throw SpeechError(SpeechError::Kind::BadAudio, "the recording has no samples");
  if (pcm16k.size() > kMaxSamples) throw SpeechError(SpeechError::Kind::BadAudio, "the recording is longer than two minutes");
  std::vector<RefWord> words = Words(refText);
  if (words.empty()) throw SpeechError(SpeechError::Kind::BadReference, "the reference text has no words");

  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_decoder) {
    namespace fs = std::filesystem;
    const std::string acoustic = m_modelFolder + "/en-us", dictionary = m_modelFolder + "/cmudict-en-us.dict";
    std::error_code ec;
    if (!fs::is_regular_file(acoustic + "/mdef", ec) || !fs::is_regular_file(dictionary, ec))
      throw SpeechError(SpeechError::Kind::NoModel, "no speech model in " + m_modelFolder + " (it needs en-us/mdef and cmudict-en-us.dict: "
                                                    "Debian's pocketsphinx-en-us, or $QUORVEL_SPEECH_MODEL)");
    auto decoder = std::make_unique<Decoder>();
    // Pauses stay in (their frames keep the word times true); only the grammar's own pause between
    // words, no noise fillers, so a word said wrong cannot hide as noise. No insertion penalties:
    // both passes compare acoustic scores alone.
    decoder->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.c_str(), "-dict", dictionary.c_str(), "-logfn", "/dev/null",
                                  "-fsgusefiller", "no", "-bestpath", "no", "-remove_silence", "no", "-wip", "1", "-pip", "1", nullptr);
    decoder->ps = decoder->config ? ps_init(decoder->config) : nullptr;
    if (decoder->ps == nullptr) throw SpeechError(SpeechError::Kind::NoModel, "the speech model in " + m_modelFolder + " does not load");
    for (const char* phone : kPhones) ps_add_word(decoder->ps, (std::string("ph_") + phone).c_str(), phone, FALSE);
    m_decoder = std::move(decoder);
  }
  Decoder& d = *m_decoder;

  bool anyKnown = false;
  for (RefWord& w : words) anyKnown |= (w.known = d.Known(w.key));
  if (!anyKnown) throw SpeechError(SpeechError::Kind::BadReference, "no word of the reference text is in the model's dictionary");

  SpeechScore score;
  score.duration = static_cast<double>(pcm16k.size()) / 16000.0;
  for (const RefWord& w : words) score.words.push_back({w.text});

  std::size_t knownCount = 0;
  for (const RefWord& w : words) knownCount += w.known;
  auto align = [&] {
    d.UseReference(words);
    std::vector<Segment> path = d.Decode(pcm16k);
    std::erase_if(path, [](const Segment& s) { return s.word == kSilenceWord; });
    if (path.size() != knownCount) path.clear();
    return path;
  };
  d.SetBeams(kBeam, kWordBeam);
  std::vector<Segment> aligned = align();
  // A word said wrong can push the reference's path out of the beams: a second, wider pass keeps
  // the words said right, and only a sentence that is mostly the reference's is taken from it.
  const bool widened = aligned.empty();
  if (widened) {
    d.SetBeams(kWideBeam, kWideWordBeam);
    aligned = align();
    d.SetBeams(kBeam, kWordBeam);
  }
  if (aligned.empty()) return score;  // not aligned: every word 0
  d.UsePhoneLoop();
  const std::vector<Segment> loop = d.Decode(pcm16k);
  if (loop.empty()) return score;

  SpeechScore scored = score;
  scored.aligned = true;
  int total = 0;
  std::size_t next = 0, good = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!words[i].known) continue;
    const Segment& s = aligned[next++];
    // The phone loop's score over the word's frames, each loop segment counted by its overlap.
    double free = 0;
    for (const Segment& p : loop) {
      const int from = std::max(s.first, p.first), to = std::min(s.last, p.last);
      if (to >= from) free += static_cast<double>(p.acoustic) * (to - from + 1) / (p.last - p.first + 1);
    }
    const double gap = (s.acoustic - free) / (s.last - s.first + 1);
    WordScore& w = scored.words[i];
    w.score = static_cast<int>(std::lround(std::clamp(100 * (gap - kWorstGap) / (kBestGap - kWorstGap), 0.0, 100.0)));
    w.start = s.first / kFramesPerSecond;
    w.end = (s.last + 1) / kFramesPerSecond;
    total += w.score;
    good += w.score >= kGoodWord;
  }
  if (widened && 2 * good <= knownCount) return score;
  scored.overall = static_cast<int>(std::lround(static_cast<double>(total) / static_cast<double>(words.size())));
  return scored;
}

}  // namespace quorvel
