#include "hotfix/startup_recovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/game_config.h"
#include "core/manager_center.h"
#include "product/quorvel_manager_constructor.h"
#include "support/test_env.h"
#include "util/file_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

// Private storage with downloaded content of 2.2.0.1 (or only the packaged copy).
struct RecoveryEnv : TestEnv {
  // The config is written before LoadGameConfig reads it, and the recovery state is reset last, so
  // nothing from an earlier test counts. The bytes file holds just "x" because these tests look at
  // whether it exists, not at what is in it.
  explicit RecoveryEnv(bool downloaded = true) {
    WriteConfig(R"({"version":"2.2.0"})");
    ManagerCenter::Singleton().Add(QuorvelManagerConstructor::LoadGameConfig());
    if (downloaded) {
      WriteFile(storage.Path("archive/Quorvel/2.2.0/Quorvel.bytes"), "x");
      WriteFile(storage.Path("archive/Quorvel/2.2.0/serverVersion"), "2.2.0.1");
    }
    StartupRecovery::ResetForTests();
  }
  bool ContentInPlace() const { return fs::exists(storage.Path("archive/Quorvel/2.2.0/Quorvel.bytes")); }
};

// One start of the downloaded content that the hot-fix code fails, ending the process.
void FailedStart(std::string_view how) {
  StartupRecovery::BeforeHandOver();
  if (how == "exception") StartupRecovery::OnStartFailed("its Awake failed");
  if (how == "abort") FileUtils::WriteAllText(StartupRecovery::MarkPath(), "2.2.0.1");  // what the abort handler writes
  StartupRecovery::ResetForTests();  // the next process
}

TEST(StartupRecoveryTest, TwoStartsTheHotFixCodeFailedRollBackAndTheVersionIsRemembered) {
  for (const char* how : {"exception", "abort"}) {
    SCOPED_TRACE(how);
    RecoveryEnv env;
    // A set-aside folder of an earlier rollback: only the newest is kept.
    env.WriteFile(env.storage.Path("archive/Quorvel/2.2.0.failed-2.2.0.0-1/Quorvel.bytes"), "old");
    env.WriteFile(env.storage.Path("archive/Quorvel/2.2.0/installedList"), R"({"version":"2.2.0.1","sha256":"aa"})");
    FailedStart(how);
    EXPECT_FALSE(StartupRecovery::AtStart());
    FailedStart(how);
    EXPECT_TRUE(StartupRecovery::AtStart());
    EXPECT_FALSE(env.ContentInPlace());
    EXPECT_EQ(StartupRecovery::RolledBack(), "2.2.0.1");
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_TRUE(StartupRecovery::IsBad("2.2.0.1", "aa", now));
    EXPECT_FALSE(StartupRecovery::IsBad("2.2.0.2", "aa", now));
    // Offered with other bytes, or a day later, it is taken again.
    EXPECT_FALSE(StartupRecovery::IsBad("2.2.0.1", "bb", now));
    EXPECT_FALSE(StartupRecovery::IsBad("2.2.0.1", "aa", now + StartupRecovery::kRetryBadAfter));
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(env.storage.Path("archive/Quorvel")))
      if (entry.path().filename().string().find(".failed-") != std::string::npos) aside.push_back(entry.path().filename());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].rfind("2.2.0.failed-2.2.0.1-", 0), 0u) << aside[0];
    EXPECT_FALSE(StartupRecovery::AtStart());  // once
  }
}

TEST(StartupRecoveryTest, EndsFromOutsideAndNormalLeavesCountForNothing) {
  RecoveryEnv env;
  for (int kill = 0; kill < 12; ++kill) {
    StartupRecovery::BeforeHandOver();  // killed before it came up: no mark, no exception
    StartupRecovery::ResetForTests();
    EXPECT_FALSE(StartupRecovery::AtStart());
  }
  // A mark of another version (an older process's) is not this version's failure.
  FileUtils::WriteAllText(StartupRecovery::MarkPath(), "2.2.0.0");
  EXPECT_FALSE(StartupRecovery::AtStart());
  FailedStart("exception");
  FileUtils::WriteAllText(StartupRecovery::MarkPath(), "2.2.0.0");
  EXPECT_FALSE(StartupRecovery::AtStart());
  EXPECT_TRUE(env.ContentInPlace());
}

TEST(StartupRecoveryTest, AStartThatCameUpEndsTheCount) {
  RecoveryEnv env;
  FailedStart("exception");
  StartupRecovery::BeforeHandOver();
  StartupRecovery::OnAppReady();
  FailedStart("exception");
  EXPECT_FALSE(StartupRecovery::AtStart());  // one failure, not two in a row
  EXPECT_TRUE(env.ContentInPlace());
}

TEST(StartupRecoveryTest, PackagedContentIsNeverRolledBack) {
  RecoveryEnv env(false);
  FailedStart("exception");
  FailedStart("exception");
  EXPECT_FALSE(StartupRecovery::AtStart());
}

TEST(StartupRecoveryTest, AnUnreadableRecordStartsAfresh) {
  for (const char* text : {"", "{", "[1]", R"({"pending":7,"failures":"x","bad":{}})", R"({"failures":99999999999999})"}) {
    SCOPED_TRACE(text);
    RecoveryEnv env;
    env.WriteFile(StartupRecovery::RecordPath(), text);
    EXPECT_FALSE(StartupRecovery::AtStart());
    EXPECT_TRUE(env.ContentInPlace());
    FailedStart("exception");
    FailedStart("exception");
    EXPECT_TRUE(StartupRecovery::AtStart());
  }
}

TEST(StartupRecoveryTest, AMarkTimeOutOfRangeOrFarAheadIsRetried) {
  RecoveryEnv env;
  const std::int64_t now = 1767225600;
  struct Case {
    const char* at;
    bool bad;
  } cases[] = {
      {"-9223372036854775808", false},  // before 1970: long ago, taken again
      {"-1", false},
      {"9223372036854775807", false},   // far ahead: a clock set back since, retried
      {"1767229200", true},             // an hour ahead: a clock's skew, still within its day
      {"1767225000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    env.WriteFile(StartupRecovery::RecordPath(), std::string(R"({"bad":[{"version":"2.2.0.1","at":)") + c.at + "}]}");
    EXPECT_EQ(StartupRecovery::IsBad("2.2.0.1", "", now), c.bad);
  }
}

}  // namespace
}  // namespace quorvel
