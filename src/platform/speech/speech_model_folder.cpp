// SpeechScorer::DefaultModelFolder apart from the scorer: the shell names the folder without
// linking the recogniser, which it reaches through SpeechModule.
#include <cstdlib>

#include "platform/speech/speech_scorer.h"

namespace quorvel {

std::string SpeechScorer::DefaultModelFolder() {
  const char* set = std::getenv("QUORVEL_SPEECH_MODEL");
  return set != nullptr && *set != '\0' ? set : QUORVEL_SPEECH_MODEL_DEFAULT;
}

}  // namespace quorvel
