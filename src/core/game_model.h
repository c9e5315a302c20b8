#pragma once

#include <cstdint>

namespace quorvel {

// How the app is hosted.
enum class GameModel : std::int32_t {
  Native = 0,      // inside a native host application: leaving the app returns to the host
  Standalone = 1,  // by itself: leaving the app ends the process
};

}  // namespace quorvel
