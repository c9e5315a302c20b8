/*
 * Queues actions, some from a worker thread, and checks that they run in order when a hooked
 * engine steps. The queue and the hook are static and shared by the tests. Actions queued while no
 * engine is hooked wait until Init has hooked one and it steps.
 */
#include "engine/main_thread_dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/engine.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(MainThreadDispatcherTest, RunsQueuedActionsInOrderOnTheNextFrame) {
  std::vector<std::string> ran;
  Engine engine(QuietEngineSettings());
  LogCapture log(engine);
  MainThreadDispatcher::Init();
  MainThreadDispatcher::Init();  // idempotent: one hook, so each action runs once

  std::thread worker([&] {
    MainThreadDispatcher::Enqueue([&] { ran.push_back("1"); });
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("action broke"); });
    // An action queued by a running action is left for the next frame.
    MainThreadDispatcher::Enqueue([&] {
      ran.push_back("3");
      MainThreadDispatcher::Enqueue([&] { ran.push_back("queued while draining"); });
    });
  });
  // Joined before the Step, so all three actions are queued by then and only one thread at a time
  // touches the list.
  worker.join();
  EXPECT_THAT(ran, IsEmpty());
  engine.Step(0.1);
  EXPECT_THAT(ran, ElementsAre("1", "3"));
  EXPECT_EQ(log.Count(LogType::Exception, "action broke"), 1);
  engine.Step(0.1);
  EXPECT_THAT(ran, ElementsAre("1", "3", "queued while draining"));
}

TEST(MainThreadDispatcherTest, InitHooksIntoANewEngineAfterTheOldOneIsGone) {
  int runs = 0;
  {
    Engine first(QuietEngineSettings());
    MainThreadDispatcher::Init();
    MainThreadDispatcher::Enqueue([&] { ++runs; });
    first.Step(0.1);
    EXPECT_EQ(runs, 1);
  }
  MainThreadDispatcher::Enqueue([&] { ++runs; });
  Engine second(QuietEngineSettings());
  second.Step(0.1);
  EXPECT_EQ(runs, 1);  // not hooked yet: the action waits
  MainThreadDispatcher::Init();
  second.Step(0.1);
  EXPECT_EQ(runs, 2);

  // While an older engine lives on, Init moves the hook to the newest one.
  {
    Engine third(QuietEngineSettings());
    MainThreadDispatcher::Init();
    MainThreadDispatcher::Enqueue([&] { ++runs; });
    second.Step(0.1);
    EXPECT_EQ(runs, 2);
    third.Step(0.1);
    EXPECT_EQ(runs, 3);
  }
  // The queue outlives this test and its actions refer to the test's locals, so nothing may stay
  // in it.
  MainThreadDispatcher::Drain();
}

}  // namespace
}  // namespace quorvel
