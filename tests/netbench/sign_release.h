// Signs a list the network tests made, as a publisher would, with the build's content key (none
// in an unsigned build, whose shell asks for no signature).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "support/child_process.h"

namespace quorvel {

inline void SignRelease(const std::string& list, const std::string& version) {
  if (std::string_view(QUORVEL_CONTENT_SIGNING_KEY_FILE).empty()) return;
  ChildProcess sign({QUORVEL_PACK_EXE, "sign", list, "--version", version});
  ASSERT_EQ(sign.Wait(std::chrono::seconds(60)), 0) << sign.Stdout() << sign.Stderr();
}

}  // namespace quorvel
