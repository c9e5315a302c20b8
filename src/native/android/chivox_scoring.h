// ChivoxScoring: what the speech helper asks the shell once a recording has ended: the record file
// scored against the reference text (SpeechScorer), as the helper's final answer
//   {"eof":1,"refText":…,"recordFile":…,"result":{"overall":N,"aligned":b,"duration":s,
//    "details":[{"word":…,"score":N,"start":s,"end":s},…]}}
// or, when it cannot be scored, {"eof":1,"errId":N,"error":…,"refText":…,"recordFile":…}.
// Any thread may ask (the helper scores on a thread of its own); calls take turns. The recogniser
// loads with the first answer (SpeechModule); when it cannot, every answer says why (kNoScorer).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/speech/speech_module.h"
#include "platform/speech/speech_scorer.h"

namespace quorvel {

class ChivoxScoring {
 public:
  // Error ids of the answers (60001, no audio source, is the helper's own).
  static constexpr int kBadAudio = 60002, kNoModel = 60003, kBadReference = 60004, kNoScorer = 60005;
  // A record file larger than this is refused unread (two minutes of 16-bit audio at 192 kHz fit).
  static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

  explicit ChivoxScoring(std::string modelFolder = SpeechScorer::DefaultModelFolder());
  std::string Answer(const std::string& recordFile, const std::string& refText);

 private:
  std::string m_modelFolder;
  std::mutex m_lock;  // guards the scorer's making; the scorer serves its callers in turn itself
  SpeechModule::Scorer m_scorer{nullptr, nullptr};
};

}  // namespace quorvel
