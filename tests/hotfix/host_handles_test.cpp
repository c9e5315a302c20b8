// The release protocol of the host API's handles: wrappers that hot-fix code disposes or drops give
// their host side back, and destroyed engine objects leave the table.
#include "hotfix/host_handles.h"

#include <gtest/gtest.h>

#include "hot_fix_env.h"

namespace quorvel {
namespace {

using test::HotFixEnv;

class HostHandlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.PlaceDownloaded();
    env.loader->Init();
    Settle();
    base = HostHandles::Count();
  }
  // Finalizers run, then the table applies their releases and sweeps.
  void Settle() {
    env.Call("SharedLibary.Handles", "Collect");
    env.engine.Step(0.02);  // destroyed nodes are freed
    HostHandles::Collect();
  }
  HotFixEnv env;
  std::size_t base{0};
};

// Mono scans native stacks conservatively: a stale pointer in a frame (the sanitizer build keeps
// more of them) can hold the last wrapper made for one more collection. Without the release
// protocol every wrapper of a batch stays, so one left over still shows it works.
constexpr std::size_t kConservativelyHeld = 1;

TEST_F(HostHandlesTest, CollectedAndDisposedWrappersReleaseTheirHandles) {
  env.Call("SharedLibary.Handles", "Forms", {ScriptValue(2000), ScriptValue(false)});
  Settle();
  EXPECT_LE(HostHandles::Count(), base + kConservativelyHeld);

  env.Call("SharedLibary.Handles", "Forms", {ScriptValue(500), ScriptValue(true)});
  Settle();
  EXPECT_EQ(HostHandles::Count(), base + 500);  // held by hot-fix code: kept
  env.Call("SharedLibary.Handles", "DisposeKept");
  EXPECT_EQ(HostHandles::Count(), base);  // at once, no collection needed
  EXPECT_EQ(env.Call("SharedLibary.Handles", "Disposed").Get<std::string>(), "null:True");
}

TEST_F(HostHandlesTest, DestroyedNodesLeaveTheTableEvenWhileTheirWrappersLive) {
  env.Call("SharedLibary.Handles", "Nodes", {ScriptValue(3000), ScriptValue(true)});
  Settle();
  EXPECT_EQ(HostHandles::Count(), base);
  env.Call("SharedLibary.Handles", "Drop");
  env.Call("SharedLibary.Handles", "Nodes", {ScriptValue(3000), ScriptValue(false)});
  Settle();
  EXPECT_LE(HostHandles::Count(), base + kConservativelyHeld);
}

}  // namespace
}  // namespace quorvel
