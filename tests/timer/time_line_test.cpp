// TimeLine on its own: the clock, its derived values, pause, interval grid and end, advanced by hand
// after exact engine frames.
#include "timer/time_line.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

class TimeLineTest : public ::testing::Test {
 protected:
  // One frame of `dt` seconds, then the advance the timer pass would make.
  void Frame(TimeLine& line, double dt) {
    engine.Step(dt);
    line.Update();
  }

  TimeLine Make(std::int64_t duration, bool useRealTime = false, bool useMillisecond = false) {
    return TimeLine(1, 0, 0, duration, useRealTime, useMillisecond, [this](TimeLine&) { ++calls; });
  }

  TempFolder tmp;
  Engine engine{QuietEngineSettings(tmp.path())};
  int calls = 0;
};

TEST_F(TimeLineTest, SecondClockEndsAtTheFirstAdvanceWithTheWholeDuration) {
  TimeLine line = Make(3);
  // Before any advance the clock reads its start.
  EXPECT_EQ(line.Countdown(), 3);
  EXPECT_EQ(line.Clockwise(), 0);
  EXPECT_FALSE(line.IsEnd());

  Frame(line, 2.99);
  EXPECT_EQ(line.Countdown(), 1);  // 2.99 s truncate to 2 whole seconds
  EXPECT_EQ(line.Clockwise(), 2);
  EXPECT_EQ(calls, 0);

  Frame(line, 0.01);
  EXPECT_TRUE(line.IsEnd());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(line.Countdown(), 0);
  EXPECT_EQ(line.Clockwise(), 3);

  Frame(line, 5);  // the end is delivered once
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(line.Clockwise(), line.Duration());
}

TEST_F(TimeLineTest, ZeroDurationHasEndedAtCreation) {
  TimeLine line(1, 7, 7, 0, false, false, [this](TimeLine&) { ++calls; });
  EXPECT_TRUE(line.IsEnd());
  Frame(line, 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimeLineTest, MillisecondClockTruncatesTheScaledProduct) {
  TimeLine line = Make(1500, false, true);
  Frame(line, 1.25);
  EXPECT_EQ(line.CurrentDate(), 1250);
  EXPECT_EQ(line.Countdown(), 250);
  Frame(line, 0.25);
  EXPECT_TRUE(line.IsEnd());
  EXPECT_EQ(calls, 1);
}

TEST_F(TimeLineTest, TimeSourceFollowsTheTimeScaleOnlyForGameTime) {
  struct Case {
    bool useRealTime;
    std::int64_t expectedClock;
  } cases[] = {{false, 0}, {true, 4}};
  engine.setTimeScale(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useRealTime);
    TimeLine line = Make(100, c.useRealTime);
    for (int i = 0; i < 4; ++i) Frame(line, 1);
    EXPECT_EQ(line.CurrentDate(), c.expectedClock);
  }
}

TEST_F(TimeLineTest, PauseKeepsTheElapsedTimeStill) {
  TimeLine line = Make(100);
  Frame(line, 0.5);
  Frame(line, 0.75);
  const float before = line.ElapseTime();
  line.Pause();
  for (int i = 0; i < 10; ++i) Frame(line, 1.0 / 60);
  EXPECT_NEAR(line.ElapseTime(), before, 1e-4);
  line.Resume();
  Frame(line, 1);
  EXPECT_NEAR(line.ElapseTime(), before + 1, 1e-4);
}

TEST_F(TimeLineTest, LongFrameCatchesUpOneTickPerAdvanceOnTheGrid) {
  TimeLine line = Make(100);
  line.SetCallbackInterval(1);
  ASSERT_EQ(calls, 1);  // setting the interval calls at once

  Frame(line, 3.5);
  Frame(line, 0);
  Frame(line, 0);
  EXPECT_EQ(calls, 4);  // the three missed ticks, one per advance
  Frame(line, 0);
  EXPECT_EQ(calls, 4);
  Frame(line, 0.5);  // 4 s: the next point of the grid
  EXPECT_EQ(calls, 5);
}

TEST_F(TimeLineTest, NoIntervalTickInTheAdvanceThatReachesTheEnd) {
  TimeLine line = Make(2);
  line.SetCallbackInterval(1);
  Frame(line, 1);
  EXPECT_EQ(calls, 2);
  Frame(line, 1);  // both the 2 s tick and the end fall here: only the end is delivered
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(line.IsEnd());
}

TEST_F(TimeLineTest, NegativeIntervalStoresZeroAndStillCallsOnce) {
  TimeLine line = Make(100);
  line.SetCallbackInterval(-5);
  EXPECT_EQ(line.CallbackInterval(), 0);
  EXPECT_EQ(calls, 1);
  for (int i = 0; i < 5; ++i) Frame(line, 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimeLineTest, ResetAfterTheEndRestartsWithoutASecondEnd) {
  TimeLine line = Make(2);
  Frame(line, 2);
  ASSERT_EQ(calls, 1);
  line.Reset();
  EXPECT_EQ(calls, 2);  // the reset itself calls
  EXPECT_FALSE(line.IsEnd());
  EXPECT_EQ(line.Countdown(), 2);
  Frame(line, 1);
  EXPECT_EQ(line.Clockwise(), 1);
  Frame(line, 1);
  EXPECT_TRUE(line.IsEnd());
  EXPECT_EQ(calls, 2);
}

TEST_F(TimeLineTest, RebaseMovesTheClockAndKeepsTheEnd) {
  TimeLine line = Make(10);
  Frame(line, 4);
  line.SetCurrentDate(8);
  EXPECT_EQ(line.CurrentDate(), 8);
  EXPECT_EQ(line.Clockwise(), 8);
  Frame(line, 2);
  EXPECT_TRUE(line.IsEnd());
  EXPECT_EQ(calls, 1);
}

TEST_F(TimeLineTest, ThrowingCallbackIsLoggedStopsTheRestAndTheTimelineGoesOn) {
  LogCapture log(engine);
  int after = 0;
  TimeLine line(1, 0, 0, 100, false, false, [this](TimeLine&) {
    ++calls;
    throw std::runtime_error("tick failed");
  });
  line.AddCallback([&after](TimeLine&) { ++after; });
  line.SetCallbackInterval(1);
  Frame(line, 1);
  Frame(line, 1);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(after, 0);  // later callbacks of a throwing call are skipped
  EXPECT_EQ(log.Count(LogType::Exception, "tick failed"), 3);
}

TEST_F(TimeLineTest, RemovedCallbackIsNotCalledAndNullAddsNothing) {
  TimeLine line = Make(100);
  int other = 0;
  const TimeLine::CallbackId id = line.AddCallback([&other](TimeLine&) { ++other; });
  EXPECT_EQ(line.AddCallback(nullptr), 0u);
  line.CallbackFun();
  line.RemoveCallback(id);
  line.CallbackFun();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(other, 1);
}

// Callbacks that change the list while it is being called: the round in progress keeps what it
// started with, a callback that removes itself finishes its own call intact, and the next round
// sees the change, in the order of adding.
TEST_F(TimeLineTest, CallbacksChangedDuringACallTakeEffectNextRound) {
  TimeLine line(1, 0, 0, 100, false, false, nullptr);
  std::string trace;
  TimeLine::CallbackId first = 0;
  TimeLine::CallbackId second = 0;
  // Long enough to live on the heap, so a callback destroyed under itself shows.
  const std::string firstName(64, 'a');
  first = line.AddCallback([&, firstName](TimeLine& t) {
    t.RemoveCallback(first);
    trace += firstName.substr(0, 1);  // its own state, after removing itself
    t.AddCallback([&](TimeLine&) { trace += "c"; });
  });
  second = line.AddCallback([&](TimeLine& t) {
    trace += "b";
    t.RemoveCallback(second);
  });
  line.CallbackFun();
  EXPECT_EQ(trace, "ab");
  line.CallbackFun();
  EXPECT_EQ(trace, "abc");
  line.CallbackFun();
  EXPECT_EQ(trace, "abcc");

  // A later callback removes the first one: it has run this round and is not called again.
  TimeLine other(2, 0, 0, 100, false, false, nullptr);
  std::string order;
  const TimeLine::CallbackId head = other.AddCallback([&](TimeLine&) { order += "1"; });
  other.AddCallback([&](TimeLine& t) {
    order += "2";
    t.RemoveCallback(head);
  });
  other.CallbackFun();
  other.CallbackFun();
  const TimeLine::CallbackId added = other.AddCallback([&](TimeLine&) { order += "3"; });
  EXPECT_NE(added, 0u);
  other.CallbackFun();
  EXPECT_EQ(order, "122" "23");
}

}  // namespace
}  // namespace quorvel
