// Mic: marks a scene's microphone place; recording itself is the speech engine's.
#pragma once

#include "engine/engine.h"

namespace quorvel {

class Mic : public Component {};

}  // namespace quorvel
