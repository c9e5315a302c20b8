/*
 * Checks which log lines CrashReporter passes on to its callback, which application ids it takes
 * and how its attachment ends. Its state is static and outlives any one test, so the fixture shuts
 * it down and clears the callback before the engine and `seen` are destroyed. The fixture's
 * callback turns each line into one string in `seen`, and the tests compare that list with what
 * they wrote to the engine's log.
 */
#include "engine/crash_reporter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "support/log_capture.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CrashReporterTest : public ::testing::Test {
 protected:
  CrashReporterTest() {
    CrashReporter::SetLogCallback([this](const std::string& text, const std::string& stack, LogType type) {
      // A line written with a stack becomes "Error disk full @at Save"; one without has no " @"
      // part.
      seen.push_back(std::string(LogTypeName(type)) + " " + text + (stack.empty() ? "" : " @" + stack));
    });
  }
  ~CrashReporterTest() override {
    CrashReporter::Shutdown();
    CrashReporter::SetLogCallback(nullptr);
  }
  std::vector<std::string> seen;
  Engine engine{QuietEngineSettings()};
};

TEST_F(CrashReporterTest, ForwardsMainThreadLogMessagesOnlyWhileInitialized) {
  engine.log().Write(LogType::Log, "before");
  // The upper-case B is accepted, and appId() gives the id back with its case unchanged.
  CrashReporter::Init("4e7a19c03B");
  EXPECT_TRUE(CrashReporter::initialized());
  EXPECT_EQ(CrashReporter::appId(), "4e7a19c03B");
  engine.log().Write(LogType::Error, "disk full", "at Save");
  std::thread([&] { engine.log().Write(LogType::Warning, "from worker"); }).join();
  EXPECT_THAT(seen, ElementsAre("Error disk full @at Save"));
  engine.Step(0.1);  // the worker's message reaches the callback on the main thread
  EXPECT_THAT(seen, ElementsAre("Error disk full @at Save", "Warning from worker"));

  CrashReporter::Init("00000000ff");  // a second Init replaces the first attachment
  engine.log().Write(LogType::Log, "once");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "Log once"), 1);

  CrashReporter::Shutdown();
  EXPECT_FALSE(CrashReporter::initialized());
  engine.log().Write(LogType::Log, "after");
  // The three are "disk full", "from worker" and "once"; neither "before" nor "after" was
  // forwarded.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(CrashReporterTest, RejectsApplicationIdsThatAreNotTenHexDigits) {
  LogCapture log(engine);
  // The ids are empty, nine digits, eleven digits, ten characters with a g, and ten with a leading
  // space.
  for (const char* id : {"", "4e7a19c03", "4e7a19c03b0", "4e7a19c03g", " 4e7a19c03"}) {
    // A valid id attaches first, so the refused one must also end a running attachment.
    CrashReporter::Init("4e7a19c03b");
    CrashReporter::Init(id);
    EXPECT_FALSE(CrashReporter::initialized()) << id;
    // The quotes keep the nine-digit id from matching the message about the eleven-digit one.
    EXPECT_EQ(log.Count(LogType::Error, "'" + std::string(id) + "'"), 1) << id;
  }
  seen.clear();
  engine.log().Write(LogType::Log, "ignored");
  EXPECT_THAT(seen, IsEmpty());
}

TEST_F(CrashReporterTest, ACallbackThatReplacesItselfKeepsItsCapturesUntilItReturns) {
  // The callback is called in place, not copied per line: replacing it must not free the running one.
  struct Capture {
    bool* gone;
    ~Capture() { *gone = true; }
  };
  bool gone = false;
  bool aliveAfterReplacing = false;
  auto capture = std::make_shared<Capture>(&gone);
  CrashReporter::SetLogCallback([capture, &gone, &aliveAfterReplacing, this](const std::string& text, const std::string&, LogType) {
    CrashReporter::SetLogCallback([this](const std::string& t, const std::string&, LogType) { seen.push_back(t); });
    aliveAfterReplacing = !gone && capture->gone == &gone;
    seen.push_back("first " + text);
  });
  // Leaves the callback holding the last reference, so `gone` tells when its captures are freed.
  capture.reset();
  CrashReporter::Init("4e7a19c03b");
  engine.log().Write(LogType::Log, "one");
  EXPECT_TRUE(aliveAfterReplacing);
  EXPECT_TRUE(gone);  // released once the call returned
  engine.log().Write(LogType::Log, "two");
  EXPECT_THAT(seen, ElementsAre("first one", "two"));
}

TEST(CrashReporterLifetimeTest, DetachesWhenTheEngineGoesFirst) {
  {
    Engine engine(QuietEngineSettings());
    CrashReporter::Init("4e7a19c03b");
    EXPECT_TRUE(CrashReporter::initialized());
  }
  EXPECT_FALSE(CrashReporter::initialized());
  // The next engine may reuse the old one's address and listener ids: Shutdown must leave it alone.
  Engine next(QuietEngineSettings());
  LogCapture log(next);
  CrashReporter::Shutdown();
  EXPECT_FALSE(CrashReporter::initialized());
  next.log().Write(LogType::Log, "still heard");
  EXPECT_EQ(log.Count(LogType::Log, "still heard"), 1);
}

}  // namespace
}  // namespace quorvel
