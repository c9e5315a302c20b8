// Built into the speech module only: the table the shell reaches it by (SharedModule finds it by name).
#include "platform/speech/speech_module.h"

extern "C" __attribute__((visibility("default"))) const quorvel::SpeechModule quorvel_speech_module{
    [](const std::string& modelFolder) { return new quorvel::SpeechScorer(modelFolder); },
    [](quorvel::SpeechScorer* scorer) { delete scorer; },
    [](quorvel::SpeechScorer& scorer, std::span<const std::int16_t> pcm16k, std::string_view refText) {
      return scorer.Score(pcm16k, refText);
    },
};
