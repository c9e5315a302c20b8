// AssemblyCheck: the cheap structural checks an assembly image passes before the script runtime
// reads it. The runtime's metadata reader trusts its input (a truncated or bit-flipped image can
// crash it), so the PE and CLI headers, the section table and the metadata streams are bounded
// here first. It is no proof of a sound image: only a known digest is.
//
//   if (auto problem = AssemblyCheck::FindProblem(image)) throw ScriptError(*problem);
#pragma once

#include <optional>
#include <string>

#include "platform/crypto/crypto.h"

namespace quorvel {

struct AssemblyCheck {
  // What is wrong with the image, or nullopt when every checked bound holds.
  static std::optional<std::string> FindProblem(ByteSpan image);
};

}  // namespace quorvel
