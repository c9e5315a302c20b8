// SpeechModule: the recogniser as the shell reaches it, a module of its own (quorvel-speech.so)
// opened with the first answer scored, so that a start which scores none maps none of pocketsphinx
// and the numeric libraries under it.
//
//   std::string why;
//   const SpeechModule* module = SpeechModule::Load(why);   // nullptr: not there or refused (why says)
//   SpeechModule::Scorer scorer = module->Create(SpeechScorer::DefaultModelFolder());
//   SpeechScore score = module->score(*scorer, pcm16k, "a cup of tea");
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/shared_module.h"
#include "platform/speech/speech_scorer.h"

namespace quorvel {

struct SpeechModule {
  static constexpr const char* kFile = "quorvel-speech.so";
  static constexpr const char* kEntry = "quorvel_speech_module";
  using Scorer = std::unique_ptr<SpeechScorer, void (*)(SpeechScorer*)>;

  SpeechScorer* (*create)(const std::string& modelFolder);
  void (*destroy)(SpeechScorer* scorer);
  // As SpeechScorer::Score: throws SpeechError.
  SpeechScore (*score)(SpeechScorer& scorer, std::span<const std::int16_t> pcm16k, std::string_view refText);

  Scorer Create(const std::string& modelFolder) const { return {create(modelFolder), destroy}; }

  // Opened at the first call (SharedModule); nullptr with the reason in `error`.
  static const SpeechModule* Load(std::string& error) { return SharedModule::Load<SpeechModule>(error); }
};

}  // namespace quorvel
