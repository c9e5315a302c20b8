// The sanitized build skips the script runtime's own memory, and nothing more: a block lost by a
// host operation that hot-fix code called is still reported.
#include <gtest/gtest.h>

#include "support/child_process.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(LeakSuppressionTest, OnlyTheRuntimesOwnMemoryIsSkipped) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the leak checker runs in the sanitized build";
#else
  ChildProcess clean({QUORVEL_SCRIPT_LEAK_CHILD, QUORVEL_TEST_ASSEMBLY_DIR, "clean"});
  EXPECT_EQ(clean.Wait(60s), 0) << clean.Stderr();
  ChildProcess leak({QUORVEL_SCRIPT_LEAK_CHILD, QUORVEL_TEST_ASSEMBLY_DIR, "leak"});
  EXPECT_NE(leak.Wait(60s), 0);
  EXPECT_NE(leak.Stderr().find("LeakingAdd"), std::string::npos) << leak.Stderr();
#endif
}

}  // namespace
}  // namespace quorvel
