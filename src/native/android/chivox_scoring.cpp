/*
 * Turns a recorded audio file and its reference text into one JSON answer. The file is measured
 * and read first, then the speech module is loaded and the scorer is made if there is none yet;
 * after that the audio is decoded, resampled to 16 kHz and scored. Refusals and speech errors
 * leave through one helper that adds an error id, so a caller tells success from failure by
 * whether "result" or "errId" is present.
 */
#include "native/android/chivox_scoring.h"

#include <cmath>
#include <filesystem>

#include "platform/json/json.h"
#include "platform/speech/audio_resampler.h"
#include "platform/speech/speech_error.h"
#include "platform/speech/wav_audio.h"
#include "util/file_utils.h"

namespace quorvel {
namespace {

// Rounds to hundredths: 1.237 becomes 123.7, then 124, then 1.24.
double Seconds(double s) { return std::round(s * 100) / 100; }

}  // namespace

ChivoxScoring::ChivoxScoring(std::string modelFolder) : m_modelFolder(std::move(modelFolder)) {}

std::string ChivoxScoring::Answer(const std::string& recordFile, const std::string& refText) {
  JsonValue answer = JsonValue::Object();
  answer.Set("eof", 1);
  auto fail = [&](int id, const std::string& why) {
    answer.Set("errId", id);
    answer.Set("error", why);
    answer.Set("refText", refText);
    answer.Set("recordFile", recordFile);
    return answer.Dump();
  };
  try {
    std::error_code ec;
    // The error_code form reports a missing file through ec; the throwing form would raise a
    // filesystem error, which the SpeechError handler below does not catch.
    const std::uintmax_t size = std::filesystem::file_size(recordFile, ec);
    if (ec) return fail(kBadAudio, "cannot read the record file " + recordFile + ": " + ec.message());
    // Tested before the read, so an oversized file is not brought into memory; exactly 64 MiB
    // still passes.
    if (size > kMaxFileBytes) return fail(kBadAudio, "the record file is larger than 64 MiB");
    const std::optional<MemoryStream> bytes = FileUtils::ReadFileByBytes(recordFile);
    if (!bytes) return fail(kBadAudio, "cannot read the record file " + recordFile);
    std::string why;
    const SpeechModule* module = SpeechModule::Load(why);
    if (module == nullptr) return fail(kNoScorer, "speech scoring is not available: " + why);
    SpeechScorer* scorer = nullptr;
    {
      // The pointer stays valid after the lock is released because a scorer, once made, is not
      // replaced here. If Create throws, m_scorer stays empty and the next call tries again.
      std::lock_guard<std::mutex> hold(m_lock);
      if (!m_scorer) m_scorer = module->Create(m_modelFolder);
      scorer = m_scorer.get();
    }
    const SpeechScore score = module->score(*scorer, AudioResampler::To16k(WavAudio::Decode(ByteSpan(bytes->bytes()))), refText);
    JsonValue result = JsonValue::Object();
    result.Set("overall", score.overall);
    result.Set("aligned", score.aligned);
    result.Set("duration", Seconds(score.duration));
    JsonValue details = JsonValue::Array();
    for (const WordScore& w : score.words) {
      JsonValue word = JsonValue::Object();
      word.Set("word", w.word);
      word.Set("score", w.score);
      // Negative times become exactly -1. Rounded instead, -0.001 would turn into -0 and no longer
      // read as negative.
      word.Set("start", w.start < 0 ? -1.0 : Seconds(w.start));
      word.Set("end", w.end < 0 ? -1.0 : Seconds(w.end));
      details.Append(std::move(word));
    }
    result.Set("details", std::move(details));
    answer.Set("refText", refText);
    answer.Set("recordFile", recordFile);
    answer.Set("result", std::move(result));
    return answer.Dump();
  } catch (const SpeechError& e) {
    // Kinds other than NoModel and BadReference are reported as bad audio.
    const int id = e.kind() == SpeechError::Kind::NoModel ? kNoModel : e.kind() == SpeechError::Kind::BadReference ? kBadReference : kBadAudio;
    return fail(id, e.what());
  }
}

}  // namespace quorvel
