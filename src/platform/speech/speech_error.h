// SpeechError: audio that cannot be scored (not a WAV we read, no samples, too long), a reference
// text with no word the model knows, or a speech model that cannot be loaded; the text names the
// cause.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

class SpeechError : public std::runtime_error {
 public:
  enum class Kind { BadAudio, BadReference, NoModel };
  SpeechError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
  Kind kind() const { return m_kind; }

 private:
  Kind m_kind;
};

}  // namespace quorvel
