/*
 * Checks the guard that takes downloaded content away after it has failed to start twice.
 * BeforeHandOver counts a start as failed until OnAppReady clears the count, and AtStart, which
 * stands for the beginning of the next launch, rolls back once two are on record. The count is
 * kept in a record file, so the tests can play several launches inside one process. Rolled-back
 * content is moved aside and its version is remembered as bad.
 */
#include "hotfix/startup_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_config.h"
#include "core/manager_center.h"
#include "product/quorvel_manager_constructor.h"
#include "support/test_env.h"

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

TEST(StartupRecoveryTest, TwoFailedStartsInARowRollBackAndTheVersionIsRemembered) {
  RecoveryEnv env;
  StartupRecovery::BeforeHandOver();  // first start: never came up
  EXPECT_FALSE(StartupRecovery::AtStart());
  StartupRecovery::BeforeHandOver();  // second
  EXPECT_TRUE(StartupRecovery::AtStart());
  EXPECT_FALSE(env.ContentInPlace());
  EXPECT_EQ(StartupRecovery::RolledBack(), "2.2.0.1");
  EXPECT_TRUE(StartupRecovery::IsBad("2.2.0.1"));
  EXPECT_FALSE(StartupRecovery::IsBad("2.2.0.2"));
  bool keptAside = false;
  // The content folder is renamed, not deleted: rfind with position 0 is a prefix test, and the
  // rest of the name after the last dash is left open.
  for (const auto& entry : fs::directory_iterator(env.storage.Path("archive/Quorvel")))
    keptAside |= entry.path().filename().string().rfind("2.2.0.failed-2.2.0.1-", 0) == 0;
  EXPECT_TRUE(keptAside);
  EXPECT_FALSE(StartupRecovery::AtStart());  // once
}

TEST(StartupRecoveryTest, AStartThatCameUpEndsTheCount) {
  RecoveryEnv env;
  StartupRecovery::BeforeHandOver();
  StartupRecovery::OnAppReady();
  StartupRecovery::BeforeHandOver();
  EXPECT_FALSE(StartupRecovery::AtStart());  // one failure, not two in a row
  EXPECT_TRUE(env.ContentInPlace());
}

TEST(StartupRecoveryTest, PackagedContentIsNeverRolledBack) {
  RecoveryEnv env(false);
  // Two failures are on record here as well, but with no downloaded folder there is nothing to
  // roll back.
  StartupRecovery::BeforeHandOver();
  StartupRecovery::BeforeHandOver();
  EXPECT_FALSE(StartupRecovery::AtStart());
}

TEST(StartupRecoveryTest, AnUnreadableRecordStartsAfresh) {
  // The records are empty, cut off, of the wrong root type, with fields of the wrong type, and
  // with a number too large for 32 bits. If that last count were believed, the first AtStart would
  // roll back at once; instead each case counts from zero and still needs two failures.
  for (const char* text : {"", "{", "[1]", R"({"pending":7,"failures":"x","bad":{}})", R"({"failures":99999999999999})"}) {
    SCOPED_TRACE(text);
    RecoveryEnv env;
    env.WriteFile(StartupRecovery::RecordPath(), text);
    EXPECT_FALSE(StartupRecovery::AtStart());
    EXPECT_TRUE(env.ContentInPlace());
    StartupRecovery::BeforeHandOver();
    StartupRecovery::BeforeHandOver();
    EXPECT_TRUE(StartupRecovery::AtStart());
  }
}

}  // namespace
}  // namespace quorvel
