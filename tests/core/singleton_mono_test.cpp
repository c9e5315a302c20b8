/*
 * Checks how one component instance is served per type. Singleton() finds it in the scene or
 * creates it on a node named after the class, and that node survives scene loads. Destroying the
 * node in the normal way bars any new instance, while ForceDestroy allows one.
 */
#include "core/singleton_mono.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace quorvel {
namespace {

using test::TestEnv;

class Probe : public SingletonMono<Probe> {};

TEST(SingletonMonoTest, FirstFoundWinsAndDuplicatesLoseTheirNodes) {
  TestEnv env;
  SceneNode& a = env.engine.CreateNode("a");
  SceneNode& b = env.engine.CreateNode("b");
  Probe& first = a.AddComponent<Probe>();
  b.AddComponent<Probe>();
  WeakRef<SceneNode> duplicate(&b);
  // The component on "a" was added first and wins; "b" loses its whole node, not just the
  // component.
  EXPECT_EQ(Probe::Singleton(), &first);
  EXPECT_FALSE(duplicate);
  EXPECT_FALSE(a.destroyed());
  EXPECT_TRUE(a.keptAcrossLoads());
}

TEST(SingletonMonoTest, CreatedOnFirstReadAndKeptAcrossSceneLoads) {
  TestEnv env;
  env.engine.RegisterScene("Next", [](Engine& e) { e.CreateNode("scenery"); });
  Probe* probe = Probe::Singleton();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->node().name(), "Probe");
  env.engine.LoadScene("Next");
  env.engine.Step(0.016);
  EXPECT_EQ(Probe::Singleton(), probe);
  EXPECT_NE(env.engine.FindNode("Probe"), nullptr);
}

TEST(SingletonMonoTest, NormalDestructionIsFinalAndWarnsEachTime) {
  TestEnv env;
  Probe* probe = Probe::Singleton();
  env.engine.Destroy(probe->node());
  env.engine.Step(0.016);
  // Each read after a normal destruction gives null and warns, so two reads make two warnings.
  EXPECT_EQ(Probe::Singleton(), nullptr);
  EXPECT_EQ(Probe::Singleton(), nullptr);
  EXPECT_EQ(env.logs.Count("[SingletonPattern] quorvel::(anonymous namespace)::Probe instance is already destroyed."), 2u);
}

TEST(SingletonMonoTest, ForceDestroyAllowsAFreshInstance) {
  TestEnv env;
  Probe* probe = Probe::Singleton();
  probe->ForceDestroy();
  env.engine.Step(0.016);
  Probe* fresh = Probe::Singleton();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->destroyed());
  EXPECT_EQ(env.logs.Count("already destroyed"), 0u);
}

}  // namespace
}  // namespace quorvel
