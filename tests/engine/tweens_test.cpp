/*
 * Starts tweens on a node and a label, steps the engine and checks positions, callbacks and the
 * limit on running tweens. Tweens is static, so the fixture sets a capacity of 2 for each test and
 * puts the default back afterwards.
 */
#include "engine/ui/tweens.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace quorvel {
namespace {

class TweensTest : public ::testing::Test {
 protected:
  TweensTest() { Tweens::Init(2); }
  ~TweensTest() override { Tweens::Init(Tweens::kDefaultCapacity); }
  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  SceneNode& node = engine.CreateNode("Marker");
};

TEST_F(TweensTest, MovesOverItsSpanFromTheNextFrameAndCallsBackOnce) {
  int done = 0;
  TweenId id = Tweens::MoveLocal(node, {100, 0, 0}, 0.4f);
  ASSERT_TRUE(Tweens::SetOnComplete(id, [&] { ++done; }));
  EXPECT_TRUE(Tweens::IsTweening(node));
  engine.Step(0.1);
  // 0.1 of 0.4 seconds is a quarter of the span, where even movement would give 25.
  const float quarter = node.transform().localPosition.x;
  EXPECT_GT(quarter, 25.0f);  // the default easing starts fast
  EXPECT_LT(quarter, 100.0f);
  for (int i = 0; i < 3; ++i) engine.Step(0.1);
  EXPECT_EQ(node.transform().localPosition, (Vector3{100, 0, 0}));
  // One Step past the end, to show that the callback does not run again.
  engine.Step(0.1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Tweens::IsRunning(id));
}

TEST_F(TweensTest, CancelledTweensStopWithoutCallbackAndTheCapacityHolds) {
  auto& label = engine.CreateNode("Label", &node).AddComponent<TextLabel>();
  int done = 0;
  Tweens::SetOnComplete(Tweens::MoveLocal(node, {100, 0, 0}, 0.2f), [&] { ++done; });
  Tweens::SetOnComplete(Tweens::TextColor(label, {1, 0, 0, 1}, 0.2f), [&] { ++done; });
  // Two tweens fill the capacity, so this one is refused with id 0 and an error in the log.
  EXPECT_EQ(Tweens::MoveLocal(node, {0, 0, 0}, 0.2f), 0u);  // full
  EXPECT_EQ(log.Count(LogType::Error, "2 tweens already run"), 1);
  engine.Step(0.1);
  Tweens::Cancel(node);  // on the node itself, not the label below it
  EXPECT_EQ(Tweens::runningCount(), 1u);
  Tweens::CancelAll();
  // Longer than the 0.1 seconds both tweens had left, so a tween still running would have finished
  // and called back.
  engine.Step(0.2);
  EXPECT_EQ(done, 0);
  EXPECT_LT(node.transform().localPosition.x, 100.0f);
  EXPECT_NE(label.color, (Color{1, 0, 0, 1}));
  EXPECT_NE(Tweens::MoveLocal(node, {0, 0, 0}, 0.2f), 0u);  // room again
}

}  // namespace
}  // namespace quorvel
