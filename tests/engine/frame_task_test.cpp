/*
 * Starts coroutine routines on a host component and checks when each one runs, waits, stops and
 * frees its frame. A routine is either a coroutine function that awaits a wait or a FromSteps
 * callable that returns one. StartTask runs it to its first wait, and engine.Step resumes the ones
 * that are due. The bodies write to counters and flags owned by the test, so these show exactly
 * how often each ran. The last test calls Resume itself, without an engine.
 */
#include "engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/log_capture.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;

// Sets a flag when the coroutine frame that holds it is destroyed.
struct FrameAlive {
  bool* alive;
  explicit FrameAlive(bool* a) : alive(a) { *alive = true; }
  // A copy would clear the flag when it died, while the frame's own guard was still alive.
  FrameAlive(const FrameAlive&) = delete;
  FrameAlive& operator=(const FrameAlive&) = delete;
  ~FrameAlive() { *alive = false; }
};

// Never ends by itself. The frame keeps the counter by reference and the flag by pointer, so both
// must outlive their last use by the routine.
FrameTask Count(int& counter, FrameTaskWait wait, bool* alive = nullptr) {
  // Declared before the guard, so it still exists when the guard's destructor writes to it.
  bool unused = false;
  FrameAlive guard(alive ? alive : &unused);
  for (;;) {
    ++counter;
    co_await wait;
  }
}

// Counts before it checks: with a limit of 3 it waits at 1 and at 2, and ends on the run that
// makes it 3.
FrameTask CountTo(int& counter, int limit) {
  while (++counter < limit) co_await NextFrame();
}

// The throw comes on the second run, so the counter stays at 1.
FrameTask ThrowAfterOne(int& counter) {
  ++counter;
  co_await NextFrame();
  throw std::runtime_error("routine broke");
}

class Host : public Component {};

class FrameTaskTest : public ::testing::Test {
 protected:
  FrameTaskTest() { engine.setFixedDeltaTime(0); }
  // Comes first because the log and the host are both made from it; members are destroyed in
  // reverse order, so it also goes last.
  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  Host& host = engine.CreateNode("Host").AddComponent<Host>();
};

TEST_F(FrameTaskTest, RunsAtOnceToTheFirstWaitThenOncePerFrame) {
  int outside = 0, inside = 0, finite = 0;
  host.StartTask(Count(outside, NextFrame()));
  EXPECT_EQ(outside, 1);
  host.StartTask(CountTo(finite, 3));
  engine.Step(0.1);
  EXPECT_EQ(outside, 2);

  // A routine started by another routine during the task pass runs at once, and only once in
  // that pass; both go on afterwards.
  host.StartTask(FrameTask::FromSteps([&, runs = 0]() mutable -> std::optional<FrameTaskWait> {
    // The first run happens inside StartTask, so the second falls in the task pass of the next
    // Step.
    if (++runs == 2) host.StartTask(Count(inside, NextFrame()));
    return NextFrame();
  }));
  EXPECT_EQ(inside, 0);
  engine.Step(0.1);
  EXPECT_EQ(inside, 1);
  engine.Step(0.1);
  engine.Step(0.1);
  // One run at the start and one in each of four Steps; the inner routine started during the
  // second Step, so it has 1 + 2 = 3.
  EXPECT_EQ(outside, 5);
  EXPECT_EQ(inside, 3);
  EXPECT_EQ(finite, 3);  // finished on its third run and was dropped
  EXPECT_EQ(host.runningTaskCount(), 3u);
}

TEST_F(FrameTaskTest, GameSecondsFollowTimeScaleAndRealSecondsDoNot) {
  int game = 0, real = 0;
  host.StartTask(Count(game, WaitForSeconds(1.0)));
  host.StartTask(Count(real, WaitForRealSeconds(1.0)));
  engine.setTimeScale(0);
  // Eight quarters make 2.0 real seconds. A quarter is exact in binary, so the sums meet 1.0 and
  // 2.0 without rounding.
  for (int i = 0; i < 8; ++i) engine.Step(0.25);
  EXPECT_EQ(game, 1);  // game time stood still
  EXPECT_EQ(real, 3);  // resumed after 1.0 and 2.0 real seconds

  engine.setTimeScale(2);
  engine.Step(0.25);
  EXPECT_EQ(game, 1);
  engine.Step(0.25);  // 2 × 0.5 real seconds = one game second
  EXPECT_EQ(game, 2);

  // A zero wait resumes in the next frame.
  int zero = 0;
  host.StartTask(Count(zero, WaitForSeconds(0)));
  EXPECT_EQ(zero, 1);
  engine.Step(0.25);
  EXPECT_EQ(zero, 2);
}

TEST_F(FrameTaskTest, StopsByHandleRoutineOrNameAndFreesTheFrames) {
  // One way to stop, given both the first blink's handle and the separately built routine, with
  // the frames that should survive it.
  struct Case {
    const char* what;
    std::function<void(FrameTaskHandle, const FrameTask&)> stop;
    std::vector<bool> stillAlive;  // blink #1, blink #2, other
  };
  const Case cases[] = {
      {"handle", [&](FrameTaskHandle h, const FrameTask&) { host.StopTask(h); }, {false, true, true}},
      {"routine", [&](FrameTaskHandle, const FrameTask& r) { host.StopTask(r); }, {true, true, false}},
      {"name", [&](FrameTaskHandle, const FrameTask&) { host.StopTask(std::string_view("blink")); }, {false, false, true}},
      {"all", [&](FrameTaskHandle, const FrameTask&) { host.StopAllTasks(); }, {false, false, false}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    bool alive[3] = {};
    int counters[3] = {};
    int started = 0;
    // Registered again for each case, since the factory refers to that case's locals. Its two
    // calls take slots 0 and 1; the routine built directly takes slot 2.
    host.RegisterTask("blink", [&] {
      const int i = started++;
      return Count(counters[i], NextFrame(), &alive[i]);
    });
    const FrameTaskHandle first = host.StartTask("blink");
    host.StartTask("blink");
    FrameTask other = Count(counters[2], NextFrame(), &alive[2]);
    host.StartTask(other);
    ASSERT_TRUE(first.valid());
    ASSERT_EQ(host.runningTaskCount(), 3u);

    k.stop(first, other);
    other = {};  // drop our copy: a stopped routine's frame goes with the engine's
    engine.Step(0.1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(alive[i], k.stillAlive[i]) << i;
      // A survivor ran at its start and in the one Step; a stopped routine ran only at its start.
      EXPECT_EQ(counters[i], k.stillAlive[i] ? 2 : 1) << i;
    }
    // The remaining frames point into this case's arrays, so they must go before the loop body
    // ends.
    host.StopAllTasks();
    EXPECT_EQ(host.runningTaskCount(), 0u);
    EXPECT_FALSE(alive[0] || alive[1] || alive[2]);
  }

  EXPECT_FALSE(host.StartTask("missing").valid());
  EXPECT_EQ(log.Count(LogType::Error, "missing"), 1);
}

TEST_F(FrameTaskTest, PausesWhileInactiveAndStopsWithItsComponent) {
  int counter = 0;
  bool alive = false;
  host.StartTask(Count(counter, NextFrame(), &alive));
  host.setEnabled(false);
  engine.Step(0.1);
  // One switch at a time: by the second Step the component is enabled again and only its node is
  // inactive.
  host.node().setActive(false);
  host.setEnabled(true);
  engine.Step(0.1);
  EXPECT_EQ(counter, 1);
  host.node().setActive(true);
  engine.Step(0.1);
  EXPECT_EQ(counter, 2);

  // A routine that destroys its own component: it finishes this run, then never runs again.
  int after = 0;
  // StartTask makes the first run at once, so the component is destroyed while its own routine is
  // still running.
  host.StartTask(FrameTask::FromSteps([&]() -> std::optional<FrameTaskWait> {
    engine.Destroy(host);
    ++after;
    return NextFrame();
  }));
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(alive);  // the component went at once (outside a frame): its routines with it
  engine.Step(0.1);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(after, 1);
}

// Destroys its target's node on the first frame. The weak reference is checked because onFrame
// goes on being called after the target is gone.
struct Kill : Component {
  WeakRef<Component> target;
  void onFrame() override {
    if (Component* t = target.get()) engine().Destroy(t->node());
  }
};

TEST_F(FrameTaskTest, DestroyingTheComponentInAFrameStopsItsRoutines) {
  int counter = 0;
  bool alive = false;
  host.StartTask(Count(counter, NextFrame(), &alive));
  engine.Step(0.1);
  engine.CreateNode("Killer").AddComponent<Kill>().target = &host;
  engine.Step(0.1);  // Kill destroys the host's node before the task pass
  // One run at the start and one in the first Step; the second Step destroyed the node before it
  // could resume the routine.
  EXPECT_EQ(counter, 2);
  EXPECT_FALSE(alive);
  engine.Step(0.1);
  EXPECT_EQ(counter, 2);
}

TEST_F(FrameTaskTest, ARoutineThatThrowsIsLoggedAndStopped) {
  int broken = 0, healthy = 0;
  host.StartTask(ThrowAfterOne(broken));
  host.StartTask(Count(healthy, NextFrame()));
  // Throws inside StartTask itself, yet the exception goes to the log and not to the caller.
  host.StartTask(FrameTask::FromSteps([]() -> std::optional<FrameTaskWait> { throw std::runtime_error("at start"); }));
  EXPECT_EQ(log.Count(LogType::Exception, "at start"), 1);
  engine.Step(0.1);
  engine.Step(0.1);
  EXPECT_EQ(broken, 1);
  // The start and two Steps: a neighbour's exception does not cost this routine a run.
  EXPECT_EQ(healthy, 3);
  EXPECT_EQ(log.Count(LogType::Exception, "routine broke"), 1);
  EXPECT_EQ(host.runningTaskCount(), 1u);
}

TEST(FrameTaskResumeTest, ResumeReportsWaitsAndTheEnd) {
  int counter = 0;
  FrameTask routine = Count(counter, WaitForRealSeconds(2.5));
  FrameTask copy = routine;
  EXPECT_TRUE(copy == routine);
  // Equality means the same routine, not the same function: a second call to Count makes a
  // different one.
  EXPECT_FALSE(routine == Count(counter, NextFrame()));
  EXPECT_EQ(counter, 0);  // nothing runs before the first Resume
  auto wait = copy.Resume();
  ASSERT_TRUE(wait.has_value());
  EXPECT_EQ(wait->kind, FrameTaskWait::Kind::RealSeconds);
  EXPECT_EQ(wait->seconds, 2.5);
  EXPECT_EQ(counter, 1);

  int steps = 0;
  // Returns waits of 1 and 2 seconds, then nullopt on the third run, which ends the routine.
  FrameTask stepped = FrameTask::FromSteps([&]() -> std::optional<FrameTaskWait> {
    if (++steps == 3) return std::nullopt;
    return WaitForSeconds(steps);
  });
  std::vector<double> waits;
  while (auto w = stepped.Resume()) waits.push_back(w->seconds);
  EXPECT_THAT(waits, ElementsAre(1.0, 2.0));
  EXPECT_TRUE(stepped.done());
  // Resuming a finished routine is allowed and gives no wait; a default-made one counts as
  // finished from the outset.
  EXPECT_FALSE(stepped.Resume().has_value());
  EXPECT_TRUE(FrameTask().done());

  int thrown = 0;
  FrameTask throwing = ThrowAfterOne(thrown);
  (void)throwing.Resume();
  // Called directly, Resume passes the exception on to its caller, and the routine is finished
  // afterwards.
  EXPECT_THROW((void)throwing.Resume(), std::runtime_error);
  EXPECT_TRUE(throwing.done());

  FrameTask self;
  // The step resumes the routine it is running in. The inner Resume throws, and the error leaves
  // through the step and the outer call.
  self = FrameTask::FromSteps([&]() -> std::optional<FrameTaskWait> {
    (void)self.Resume();
    return std::nullopt;
  });
  EXPECT_THROW((void)self.Resume(), std::logic_error);
}

}  // namespace
}  // namespace quorvel
