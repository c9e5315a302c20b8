// The engine's folders and their defaults.
#include "engine/storage_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"

namespace quorvel {
namespace {

using test::ScopedEnv;

// An absolute XDG_DATA_HOME comes first, then .local/share under HOME, and "quorvel" is added to
// either. Folders given in the settings replace the defaults.
TEST(StoragePathsTest, EmptyFoldersGetDefaults) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/srv/data", "/home/u", "/srv/data/quorvel"},
      {"relative/data", "/home/u", "/home/u/.local/share/quorvel"},  // relative XDG values do not count
      {nullptr, "/home/u", "/home/u/.local/share/quorvel"},
  };
  ScopedEnv env;
  for (const auto& k : cases) {
    env.Set("XDG_DATA_HOME", k.xdg);
    env.Set("HOME", k.home);
    // Made inside the loop, after the variables are set, so each case gets an engine that sees its
    // own environment.
    Engine engine(QuietEngineSettings());
    EXPECT_EQ(engine.storage().persistentDataPath(), k.expected) << (k.xdg ? k.xdg : "(unset)");
  }

  Engine defaults(QuietEngineSettings());
  // On Linux this link leads to the running executable, so the default data folder is the one that
  // holds the program.
  EXPECT_EQ(defaults.storage().dataPath(), std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
  EXPECT_THAT(defaults.storage().streamingAssetsPath(), ::testing::EndsWith("/share/quorvel"));

  // The last case's HOME is still set here, so the given paths are seen to win over a usable
  // default.
  EngineSettings settings = QuietEngineSettings();
  settings.persistentDataPath = "/p";
  settings.streamingAssetsPath = "/s";
  settings.dataPath = "/d";
  Engine given(settings);
  EXPECT_EQ(given.storage().persistentDataPath(), "/p");
  EXPECT_EQ(given.storage().streamingAssetsPath(), "/s");
  EXPECT_EQ(given.storage().dataPath(), "/d");
}

}  // namespace
}  // namespace quorvel
