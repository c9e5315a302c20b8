// Opening a URL: the replacement opener, and the desktop's handler that cannot start.
#include "engine/url_opener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using test::ScopedEnv;

TEST(UrlOpenerTest, UsesTheReplacementAndFailsWithoutAHandler) {
  Engine engine(QuietEngineSettings());
  LogCapture log(engine);
  std::vector<std::string> opened;
  engine.urlOpener().Replace([&](std::string_view url) {
    opened.emplace_back(url);
    return url.find("ok") != std::string_view::npos;
  });
  EXPECT_TRUE(engine.urlOpener().Open("https://ok.invalid/setup.apk"));
  EXPECT_FALSE(engine.urlOpener().Open("https://no.invalid/"));
  EXPECT_FALSE(engine.urlOpener().Open(""));
  EXPECT_THAT(opened, ElementsAre("https://ok.invalid/setup.apk", "https://no.invalid/"));

  // The default opener spawns xdg-open; with nothing on the path to spawn it reports failure.
  engine.urlOpener().Replace(nullptr);
  ScopedEnv env;
  env.Set("PATH", "/nonexistent");
  EXPECT_FALSE(engine.urlOpener().Open("https://example.invalid/"));
  EXPECT_EQ(log.Count(LogType::Warning, "xdg-open"), 1);
}

}  // namespace
}  // namespace quorvel
