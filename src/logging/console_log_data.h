// ConsoleLogData: one entry for the on-screen log console.
#pragma once

#include <string>

#include "engine/engine.h"

namespace quorvel {

struct ConsoleLogData {
  LogType type{LogType::Log};
  std::string log;
};

}  // namespace quorvel
