// The engine's logger: where and when listeners hear a message, and its stderr echo.
#include "engine/engine_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "support/log_capture.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(EngineLogTest, DeliversOnTheMainThreadAndToleratesListenerChanges) {
  Engine engine(QuietEngineSettings());
  LogCapture log(engine);
  // The join ends the write before the count below, so a count of 0 shows the message waiting for
  // Step, not a thread that has yet to run.
  std::thread([&] { engine.log().Write(LogType::Warning, "from worker", "worker stack"); }).join();
  EXPECT_EQ(log.Count(LogType::Warning, "from worker"), 0);
  engine.Step(0.1);
  ASSERT_EQ(log.Count(LogType::Warning, "from worker"), 1);
  EXPECT_EQ(log.entries().back().stackTrace, "worker stack");

  std::vector<std::string> seen;
  EngineLog::ListenerId once = 0, later = 0;
  // Both ids are captured by reference, because AddListener returns `once` only after the lambda
  // is built.
  once = engine.log().AddListener([&](const std::string& text, const std::string&, LogType) {
    seen.push_back("once " + text);
    engine.log().RemoveListener(once);
    later = engine.log().AddListener([&](const std::string& t, const std::string&, LogType) { seen.push_back("later " + t); });
  });
  engine.log().Write(LogType::Log, "one");
  engine.log().Write(LogType::Log, "two");
  // A listener added during a delivery misses the message being delivered: "one" reaches only the
  // first listener, "two" only its replacement.
  EXPECT_THAT(seen, ElementsAre("once one", "later two"));
  engine.log().RemoveListener(later);

  // A listener that logs does not recurse without end.
  int calls = 0;
  EngineLog::ListenerId echo = engine.log().AddListener([&](const std::string&, const std::string&, LogType) {
    ++calls;
    engine.log().Write(LogType::Log, "again");
  });
  engine.log().Write(LogType::Log, "start");
  // More than one call shows that a line written by a listener is itself delivered; the upper
  // bound only asks that the nesting stops, without fixing its depth.
  EXPECT_GT(calls, 1);
  EXPECT_LT(calls, 100);
  engine.log().RemoveListener(echo);
}

// A listener that removes itself is still running: what it holds must live until its call returns.
TEST(EngineLogTest, AListenerRemovingItselfKeepsItsCapturesUntilItReturns) {
  Engine engine(QuietEngineSettings());
  std::vector<std::string> events;
  struct Held {
    explicit Held(std::vector<std::string>& e) : events(e) {}
    ~Held() { events.push_back("freed"); }
    std::vector<std::string>& events;
  };
  auto held = std::make_shared<Held>(events);
  EngineLog::ListenerId self = 0;
  // Captures `self` by reference, since the id is assigned after the listener is made, but `held`
  // by value, so that the listener shares its ownership.
  self = engine.log().AddListener([&, held](const std::string&, const std::string&, LogType) {
    engine.log().RemoveListener(self);
    events.push_back("returns");
  });
  // From here the listener owns the last reference, so "freed" marks the moment its captures go.
  held.reset();
  engine.log().Write(LogType::Log, "once");
  engine.log().Write(LogType::Log, "twice");
  // "freed" before "returns" would mean the captures died under the running call; a second
  // "returns" would mean the removal had not worked.
  EXPECT_THAT(events, ElementsAre("returns", "freed"));
}

TEST(EngineLogTest, EchoesLevelAndTextToStderrAndNamesLevels) {
  const std::pair<LogType, const char*> names[] = {{LogType::Error, "Error"},
                                                   {LogType::Assert, "Assert"},
                                                   {LogType::Warning, "Warning"},
                                                   {LogType::Log, "Log"},
                                                   {LogType::Exception, "Exception"}};
  for (auto [type, name] : names) EXPECT_STREQ(LogTypeName(type), name);

  // This engine takes the default settings, unlike the quiet ones above, because its stderr echo
  // is what is tested.
  Engine engine;
  ::testing::internal::CaptureStderr();
  engine.log().Write(LogType::Warning, "disk low");
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("[Warning] disk low\n"));
}

}  // namespace
}  // namespace quorvel
