// TimerManager: the pass over the registry (order, removal, entries added and cleared by callbacks),
// the registration forms and the id lookup. Each frame is an exact engine step followed by the pass,
// as the client application host runs it.
#include "timer/timer_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/manager_center.h"
#include "timer/time_line_blocks.h"
#include "product/quorvel_manager_constructor.h"
#include "engine/engine.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

class TimerManagerTest : public ::testing::Test {
 protected:
  // The engine member is built before this body runs. The registry holds the shared ownership of
  // the manager, while `timers` is a plain pointer and must not be used after a registry reset.
  TimerManagerTest() {
    ManagerCenter::ResetForTests();
    ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
    timers = TimerManager::Singleton();
  }
  // Runs before the members go, so the registry is reset while the engine still exists.
  ~TimerManagerTest() override { ManagerCenter::ResetForTests(); }

  // The order matters: the pass must see the time of the frame just stepped.
  void Frame(double dt) {
    engine.Step(dt);
    timers->Update();
  }
  // Compares by identity, so another timeline with the same id does not count.
  bool Listed(const std::shared_ptr<TimeLine>& line) const {
    for (const auto& entry : timers->timeLines())
      if (entry == line) return true;
    return false;
  }
  // The name is copied into the callback, which may run long after the caller's string is gone.
  TimeLine::Callback Record(std::string name) {
    return [this, name](TimeLine&) { calls.push_back(name); };
  }

  TempFolder tmp;
  Engine engine{QuietEngineSettings(tmp.path())};
  TimerManager* timers = nullptr;
  std::vector<std::string> calls;
};

TEST_F(TimerManagerTest, LaterRegistrationsTickFirstWithinAPass) {
  for (const char* name : {"a", "b", "c"}) TimerManager::Register(10, Record(name), false)->SetCallbackInterval(1);
  // Setting each interval has already called its callback once, leaving a, b, c here; those must
  // go before the order within the pass can be checked.
  calls.clear();
  Frame(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a"}));
}

// Thousands of timers ending in one pass leave their memory to the next timers, and the passes
// after give what is spare back a little at a time, down to a small reserve.
TEST_F(TimerManagerTest, AnEndedBurstsMemoryIsReusedThenDrainsPassByPass) {
  TimeLineBlocks::Trim(0, SIZE_MAX);
  constexpr std::size_t kBurst = 5000;
  for (std::size_t i = 0; i < kBurst; ++i) TimerManager::Register(0, nullptr, false);
  Frame(0.1);
  const std::size_t afterBurst = TimeLineBlocks::Spare();
  EXPECT_GT(afterBurst, kBurst / 2);
  EXPECT_LT(afterBurst, kBurst);
  (void)TimerManager::Register(60, nullptr, false);
  EXPECT_EQ(TimeLineBlocks::Spare(), afterBurst - 1);
  for (int i = 0; i < 60; ++i) Frame(0.1);
  EXPECT_GT(TimeLineBlocks::Spare(), 0u);
  EXPECT_LE(TimeLineBlocks::Spare(), kBurst / 4);
}

// A zero-duration timeline has ended before its first advance, so a single pass both delivers the
// end and drops the entry. Compare the next test, where removal takes one pass more.
TEST_F(TimerManagerTest, ZeroDurationEndsAndLeavesInTheFirstPass) {
  auto line = TimerManager::Register(0, Record("end"), false);
  Frame(0.1);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(Listed(line));
}

TEST_F(TimerManagerTest, MillisecondTimerEndsAtItsDurationAndLeavesInTheNextPass) {
  auto line = TimerManager::RegisterMsec(1500, Record("end"));
  // Quarter seconds are exact in binary, so six frames add up to exactly 1.5 s and the end falls
  // in the sixth, not a frame later through rounding.
  for (int i = 0; i < 5; ++i) Frame(0.25);
  EXPECT_TRUE(calls.empty());  // 1.25 s
  Frame(0.25);
  EXPECT_EQ(calls.size(), 1u);  // 1.5 s
  // The pass that delivers the end leaves the entry in the list; the following pass drops it
  // without another call.
  EXPECT_TRUE(Listed(line));
  Frame(0.25);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(Listed(line));
}

TEST_F(TimerManagerTest, PermanentTimerTicksOnGameTime) {
  struct Case {
    std::int32_t interval;
    float timeScale;
    std::size_t expectedCalls;  // after 7 frames of 1 s
  } cases[] = {
      {2, 1, 4},  // during the call, then at 2, 4 and 6 s
      {2, 0, 1},  // game time stands still
      {0, 1, 1},  // only the call itself
      {-3, 1, 1},
  };
  // Every case sets its own time scale and removes its timer, so the cases share nothing. The
  // negative interval behaves like zero: one call on registration and no ticks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    SCOPED_TRACE(c.timeScale);
    calls.clear();
    engine.setTimeScale(c.timeScale);
    const std::uint64_t id = TimerManager::RegisterPermanent(c.interval, [this] { calls.push_back("tick"); });
    EXPECT_EQ(calls.size(), 1u);
    for (int i = 0; i < 7; ++i) Frame(1);
    EXPECT_EQ(calls.size(), c.expectedCalls);
    ASSERT_NE(TimerManager::GetTimerLine(id), nullptr);  // never ends by itself
    TimerManager::UnRegister(id);
    // Unregistering marks the timer; this pass removes it, after which the lookup by id finds
    // nothing.
    Frame(1);
    EXPECT_EQ(calls.size(), c.expectedCalls);
    EXPECT_EQ(TimerManager::GetTimerLine(id), nullptr);
  }
}

// A null callback is accepted, and five seconds with a one-second interval neither fail nor end
// the timer.
TEST_F(TimerManagerTest, PermanentTimerWithoutCallbackStaysListed) {
  const std::uint64_t id = TimerManager::RegisterPermanent(1, nullptr);
  Frame(5);
  EXPECT_NE(TimerManager::GetTimerLine(id), nullptr);
}

TEST_F(TimerManagerTest, UnRegisterFromItsOwnCallbackStopsIt) {
  std::shared_ptr<TimeLine> line = TimerManager::Register(10, [&](TimeLine& self) {
    calls.push_back("tick");
    TimerManager::UnRegister(&self);
  }, false);
  // Calls the callback at once, so the timeline unregisters itself in here, before any frame has
  // run.
  line->SetCallbackInterval(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(line->Destroyed());
  // Marked, still found by id until the pass drops it; no callback on the way out.
  EXPECT_EQ(TimerManager::GetTimerLine(line->LineId()), line);
  Frame(1);
  Frame(1);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(Listed(line));
}

// None of the three calls has a listed target: an unused id, a timeline that was never registered,
// and null. The pointer form must not mark the stranger, although it is a valid timeline.
TEST_F(TimerManagerTest, UnRegisterOfWhatIsNotListedChangesNothing) {
  auto line = TimerManager::Register(10, nullptr, false);
  TimeLine stranger(5, 0, 0, 10, false, false, nullptr);
  TimerManager::UnRegister(line->LineId() + 1);
  TimerManager::UnRegister(&stranger);
  TimerManager::UnRegister(nullptr);
  EXPECT_FALSE(line->Destroyed());
  EXPECT_FALSE(stranger.Destroyed());
  EXPECT_EQ(timers->timeLines().size(), 1u);
}

// Both timelines have zero duration, so inner would end in the same pass if that pass visited it.
// It ends one frame later, which shows that entries added by a callback are left for the next
// pass.
TEST_F(TimerManagerTest, TimelineRegisteredDuringAPassWaitsForTheNext) {
  TimerManager::Register(0, [this](TimeLine&) {
    calls.push_back("outer");
    TimerManager::Register(0, Record("inner"), false);
  }, false);
  Frame(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));
  Frame(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_TRUE(timers->timeLines().empty());
}

TEST_F(TimerManagerTest, ThrowingCallbackIsLoggedAndThePassGoesOn) {
  LogCapture log(engine);
  auto older = TimerManager::Register(0, Record("older"), false);
  // Registered last, so it runs first; seeing "older" afterwards proves that the exception did not
  // stop the pass. The throwing timeline has ended too and is dropped like the other.
  TimerManager::Register(0, [](TimeLine&) { throw std::runtime_error("timer boom"); }, false);
  Frame(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"older"}));
  EXPECT_EQ(log.Count(LogType::Exception, "timer boom"), 1);
  EXPECT_TRUE(timers->timeLines().empty());
}

TEST_F(TimerManagerTest, ClearRemovesEverythingWithoutCallbacks) {
  // With zero duration each of these would call back in the next pass, so an empty record shows
  // that the clear dropped them silently.
  for (int i = 0; i < 3; ++i) TimerManager::Register(0, Record("end"), false);
  TimerManager::Clear();
  Frame(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(timers->timeLines().empty());
}

TEST_F(TimerManagerTest, ClearFromACallbackEndsThePassSafely) {
  auto older = TimerManager::Register(0, Record("older"), false);
  // Registered last, so it runs before "older", and its clear removes "older" before its turn. The
  // timeline it then adds lands in the emptied list and must survive the rest of this pass without
  // being called in it.
  TimerManager::Register(0, [this](TimeLine&) {
    calls.push_back("clearer");
    TimerManager::Clear();
    TimerManager::Register(0, Record("after"), false);
  }, false);
  Frame(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"clearer"}));
  ASSERT_EQ(timers->timeLines().size(), 1u);  // only what was registered after the clear
  Frame(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"clearer", "after"}));
}

TEST_F(TimerManagerTest, MassExpiryKeepsTheSurvivorsInOrder) {
  std::vector<std::shared_ptr<TimeLine>> running;
  for (int i = 0; i < 1000; ++i) {
    // Indices 0, 3, 6 up to 999 survive, 334 timelines scattered among 666 that end at once, so
    // removal has to close gaps all along the list.
    if (i % 3 == 0) running.push_back(TimerManager::Register(100, nullptr, false));
    else TimerManager::Register(0, nullptr, false);
  }
  TimerManager::Register(nullptr);  // null entries go too
  Frame(0.1);
  // Compares the pointers in sequence: the list keeps registration order, oldest first, although
  // the pass ticks the newest first.
  EXPECT_EQ(timers->timeLines(), running);
}

TEST_F(TimerManagerTest, GeneralFormReturnsTheListedTimelineForAKnownId) {
  auto first = TimerManager::Register(42, 0, 0, 10, false, false, Record("first"));
  // The id is already listed, so the other arguments are ignored: the duration stays 10 rather
  // than 99, and "second" is not added as a callback.
  auto again = TimerManager::Register(42, 5, 0, 99, true, true, Record("second"));
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->Duration(), 10);
  EXPECT_EQ(timers->timeLines().size(), 1u);
  first->CallbackFun();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

  // The end-date form measures its duration from the begin.
  auto dated = TimerManager::Register(0, 3, 2, 7, nullptr, false);
  // Passing id 0 asks for a generated one, so the result is not 0.
  EXPECT_NE(dated->LineId(), 0u);
  // Begin 2 and end 7 give a duration of 5. The clock starts at 3, one unit past the begin, which
  // leaves a countdown of 4.
  EXPECT_EQ(dated->Duration(), 5);
  EXPECT_EQ(dated->Countdown(), 4);
}

TEST_F(TimerManagerTest, LookupFindsTheOldestEntryOfAnId) {
  auto a = std::make_shared<TimeLine>(7, 0, 0, 10, false, false, nullptr);
  auto b = std::make_shared<TimeLine>(7, 0, 0, 20, false, false, nullptr);
  // Registering a ready-made timeline does not look for its id, unlike the general form, so two
  // entries can share id 7. The lookup then returns the one registered first.
  TimerManager::Register(a);
  TimerManager::Register(b);
  EXPECT_EQ(TimerManager::GetTimerLine(7), a);
  EXPECT_EQ(TimerManager::GetTimerLine(8), nullptr);
}

// With the registry emptied, Singleton gives null, and the static operations tried here throw
// instead of dereferencing it. The fixture's `timers` is stale from the reset on and is left
// alone.
TEST_F(TimerManagerTest, StaticOperationsNeedTheRegisteredManager) {
  ManagerCenter::ResetForTests();
  EXPECT_EQ(TimerManager::Singleton(), nullptr);
  EXPECT_THROW(TimerManager::Register(1, nullptr, false), std::logic_error);
  EXPECT_THROW((void)TimerManager::RegisterPermanent(1, nullptr), std::logic_error);
  EXPECT_THROW(TimerManager::Clear(), std::logic_error);
}

// Does without the fixture, which would add a manager by hand; here the product's own constructor
// list has to supply it.
TEST(TimerManagerRegistryTest, ProductConstructorRegistersOne) {
  TempFolder tmp;
  Engine engine(QuietEngineSettings(tmp.Path("data"), tmp.Path("package")));
  ManagerCenter::ResetForTests();
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  // A non-fatal check, so the reset below runs even when it fails and no manager is left for later
  // tests.
  EXPECT_NE(TimerManager::Singleton(), nullptr);
  ManagerCenter::ResetForTests();
}

}  // namespace
}  // namespace quorvel
