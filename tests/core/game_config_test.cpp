/*
 * Checks how the game's settings are read from game.json, how the full version is composed and how
 * main versions are compared. Start writes the files first and then starts the registry, which
 * loads the settings. Two versions meet here: the local one from game.json, which also names the
 * download folder, and the content version kept in that folder's serverVersion file. Bad input
 * leaves defaults and a log entry instead of an exception.
 */
#include "core/game_config.h"

#include <gtest/gtest.h>

#include "core/manager_center.h"
#include "product/quorvel_manager_constructor.h"
#include "core/global.h"
#include "logging/log_utils.h"
#include "support/test_env.h"

namespace quorvel {
namespace {

using test::TestEnv;

// Starts the registry with a given game.json (and optionally a serverVersion file).
GameConfig& Start(TestEnv& env, const std::string& json, const char* serverVersion = nullptr) {
  env.WriteConfig(json);
  if (serverVersion) {
    // The version is taken from the same JSON because it is part of the folder name, so json must
    // parse whenever serverVersion is given.
    auto version = JsonValue::Parse(json)->GetString("version").value_or("");
    env.WriteFile(env.storage.Path(("archive/Quorvel/" + version + "/serverVersion")), serverVersion);
  }
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  return *GameConfig::Singleton();
}

TEST(GameConfigTest, ReadsTheShippedConfiguration) {
  TestEnv env;
  GameConfig& config = Start(env, R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:9","showLogFlag":"TRUE","env":"dev","model":"Native","extra":1})");
  EXPECT_EQ(config.LocalVersion(), "2.2.0");
  EXPECT_EQ(config.ApiURL(), "http://127.0.0.1:9");
  EXPECT_TRUE(config.ShowLogFlag());
  EXPECT_TRUE(LogUtils::showLogFlag);
  EXPECT_EQ(config.GetModel(), GameModel::Native);
  EXPECT_EQ(config.Environment(), "dev");
  config.SetEnvironment("staging");
  EXPECT_EQ(config.Environment(), "staging");
  EXPECT_EQ(config.LocalEnvironment(), "dev");
  // An empty name removes the override, and the environment from game.json shows through again.
  config.SetEnvironment("");
  EXPECT_EQ(config.Environment(), "dev");
  EXPECT_EQ(GameConfig::GameConfigFile(), env.packaged.path() + "/Quorvel/Config/game.json");
}

// The model is matched regardless of letter case, and an unknown, empty or missing one falls back
// to Standalone. A flag that cannot be read counts as false; "yes" is also logged as an error,
// while an empty or missing flag is not.
TEST(GameConfigTest, FlagAndModelEdgeCases) {
  struct Case {
    const char* json;
    bool flag;
    GameModel model;
    bool logsFlagError;
  } cases[] = {
      {R"({"version":"2.2","showLogFlag":"yes","model":"NATIVE"})", false, GameModel::Native, true},
      {R"({"version":"2.2","showLogFlag":"","model":""})", false, GameModel::Standalone, false},
      {R"({"version":"2.2"})", false, GameModel::Standalone, false},
      {R"({"version":"2.2","showLogFlag":"false","model":"embedded"})", false, GameModel::Standalone, false},
  };
  for (const auto& c : cases) {
    TestEnv env;
    GameConfig& config = Start(env, c.json);
    EXPECT_EQ(config.ShowLogFlag(), c.flag) << c.json;
    EXPECT_EQ(config.GetModel(), c.model) << c.json;
    EXPECT_EQ(env.logs.Contains("StringToBool error from yes"), c.logsFlagError) << c.json;
  }
}

TEST(GameConfigTest, ComposesTheVersionWithTheContentVersion) {
  struct Case {
    const char* serverVersion;  // null: no file
    const char* expected;
  } cases[] = {{nullptr, "2.2.0.0"}, {"2.2.3.15", "2.2.3.15"}, {"7", "2.2.0.0"}, {"", "2.2.0.0"}, {"9.9.1.2", "2.2.1.2"}};
  for (const auto& c : cases) {
    TestEnv env;
    GameConfig& config = Start(env, R"({"version":"2.2.0"})", c.serverVersion);
    EXPECT_EQ(config.Version(), c.expected) << (c.serverVersion ? c.serverVersion : "(none)");
  }
}

TEST(GameConfigTest, UpdateVersionWritesTheServerVersionFile) {
  TestEnv env;
  GameConfig& config = Start(env, R"({"version":"2.2.0"})", "2.2.3.15");
  EXPECT_EQ(config.Version(), "2.2.3.15");
  config.UpdateVersion("2.2.4.1");
  EXPECT_EQ(config.Version(), "2.2.4.1");
  EXPECT_EQ(env.ReadFile(config.ServerVersionFile()), "2.2.4.1");
  config.UpdateVersion("5");  // one part: nothing
  config.UpdateVersion("");
  EXPECT_EQ(env.ReadFile(config.ServerVersionFile()), "2.2.4.1");
  // The folder is named by the local version, so it stays 2.2.0 after the update to 2.2.4.1.
  EXPECT_EQ(config.ServerVersionFile(), env.storage.path() + "/archive/Quorvel/2.2.0/serverVersion");
}

TEST(GameConfigTest, UpdateVersionBeforeAnyVersionReadStillRecords) {
  TestEnv env;
  GameConfig& config = Start(env, R"({"version":"2.2.0"})");
  config.UpdateVersion("2.2.3.7");
  EXPECT_EQ(env.ReadFile(config.ServerVersionFile()), "2.2.3.7");
}

TEST(GameConfigTest, MainVersions) {
  TestEnv env;
  GameConfig& config = Start(env, R"({"version":"2.2.0"})");
  EXPECT_EQ(GameConfig::GetMainVersion("2.2.0"), 22);
  // The value is 10 × major + minor, so "2.10" and "3.0" both give 30; the number alone cannot
  // tell such versions apart.
  EXPECT_EQ(GameConfig::GetMainVersion("2.10"), 30);
  EXPECT_EQ(GameConfig::GetMainVersion("3.0"), 30);
  EXPECT_EQ(GameConfig::GetMainVersion("2"), -1);
  EXPECT_EQ(GameConfig::GetMainVersion(".5"), -1);
  EXPECT_EQ(GameConfig::GetMainVersion("a.2"), 2);  // a bad part counts as 0, and is logged
  EXPECT_TRUE(env.logs.Contains("StringToInt error from a"));
  EXPECT_TRUE(config.CheckMainVersion("2.2.9.9"));
  EXPECT_FALSE(config.CheckMainVersion("2.3.0"));
  EXPECT_FALSE(config.CheckMainVersion("2"));
}

TEST(GameConfigTest, MainVersionsFromTheServerNeitherOverflowNorCollide) {
  TestEnv env;
  GameConfig& config = Start(env, R"({"version":"2.2.0"})");
  EXPECT_EQ(GameConfig::GetMainVersion("999999999.9.0.1"), -1);  // 10 × major does not fit
  EXPECT_FALSE(config.CheckMainVersion("999999999.9.0.1"));
  // 10 × 1 + 12 = 10 × 2 + 2: as a formula these matched; as a pair they do not.
  EXPECT_FALSE(config.CheckMainVersion("1.12.0.1"));
  // 10 × 0 + 22 is 22 as well, the number of 2.2, and is refused because major and minor are
  // compared separately.
  EXPECT_FALSE(config.CheckMainVersion("0.22.0.1"));
  EXPECT_TRUE(config.CheckMainVersion("2.2.0.1"));
}

TEST(GameConfigTest, BadFilesAreLoggedAndLeaveDefaults) {
  // Each of these fails to load: the first two do not parse, the third has a number where the
  // version must be a string, and the last is not an object.
  for (const char* json : {"", "{not json", R"({"version":2})", "[1]"}) {
    TestEnv env;
    GameConfig& config = Start(env, json);
    EXPECT_TRUE(env.logs.Contains("Load GameConfig Error!!", LogType::Error)) << json;
    EXPECT_EQ(config.LocalVersion(), "");
    EXPECT_EQ(config.Version(), "");
    EXPECT_TRUE(env.logs.Contains("version error !"));
  }
}

TEST(GlobalTest, NamesAndConstants) {
  TestEnv env;
  EXPECT_EQ(Global::strMethodName(), "Quorvel");
  EXPECT_EQ(Global::strVersion, "version.json");
  EXPECT_EQ(Global::INVALID_ULONG, 18446744073709551615ull);
  const int a = Global::Srand().Next(0, 1000);
  EXPECT_GE(a, 0);
  EXPECT_LT(a, 1000);
}

}  // namespace
}  // namespace quorvel
