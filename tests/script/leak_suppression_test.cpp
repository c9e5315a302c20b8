// The sanitized build skips the script runtime's own memory, and nothing more: a block lost by a
// host operation that hot-fix code called is still reported.
#include <gtest/gtest.h>

#include "support/child_process.h"

// GCC says so with __SANITIZE_ADDRESS__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_ADDRESS_SANITIZED 1
#endif
#endif

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(LeakSuppressionTest, OnlyTheRuntimesOwnMemoryIsSkipped) {
#if !defined(QUORVEL_ADDRESS_SANITIZED)
  GTEST_SKIP() << "the leak checker runs in the sanitized build";
#else
  ChildProcess clean({QUORVEL_SCRIPT_LEAK_CHILD, QUORVEL_TEST_ASSEMBLY_DIR, "clean"});
  EXPECT_EQ(clean.Wait(60s), 0) << clean.Stderr();
  ChildProcess leak({QUORVEL_SCRIPT_LEAK_CHILD, QUORVEL_TEST_ASSEMBLY_DIR, "leak"});
  EXPECT_NE(leak.Wait(60s), 0);
  EXPECT_NE(leak.Stderr().find("LeakingAdd"), std::string::npos) << leak.Stderr();
#endif
}

// The JVM keeps memory of its own for the process too; a block that host code called from Java
// loses is still reported.
TEST(LeakSuppressionTest, HostCodeCalledFromJavaIsStillChecked) {
#if !defined(QUORVEL_ADDRESS_SANITIZED)
  GTEST_SKIP() << "the leak checker runs in the sanitized build";
#else
  ChildProcess clean({QUORVEL_JAVA_LEAK_CHILD, "clean"});
  EXPECT_EQ(clean.Wait(60s), 0) << clean.Stderr();
  ChildProcess leak({QUORVEL_JAVA_LEAK_CHILD, "leak"});
  EXPECT_NE(leak.Wait(60s), 0);
  EXPECT_NE(leak.Stderr().find("java_leak_child.cpp"), std::string::npos) << leak.Stderr();
#endif
}

}  // namespace
}  // namespace quorvel
