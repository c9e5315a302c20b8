// The shell's command line: what each form means, and which forms are refused (exit code 2).
#include "shell_options.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Hands argument lists straight to ShellOptions::Parse and inspects the object it returns, so no
// shell is started. A refusal is not thrown: it comes back as text in error, which stays empty
// when the line was accepted. One test reads back the settings made by a long valid line, the
// other walks a table of bad lines with their exact messages.
TEST(ShellOptionsTest, ValuesAndFlags) {
  // A value may follow its option as the next argument (--data pkg) or after an equals sign
  // (--storage=st). --live is accepted because --dev stands in the same list; alone it is refused,
  // as the table below shows.
  ShellOptions o = ShellOptions::Parse({"--data", "pkg", "--storage=st", "--yes", "--answers", "1,2", "--trace", "t.jsonl",
                                        "--exit-after", "0.5", "--ca-file", "ca.pem", "--dev", "--no-color", "--quiet-log",
                                        "--window-size", "2340x1080", "--http-version", "1.1",
                                        "--console", "--build-status", "build-status.json", "--live", "ws/live"});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.engine.streamingAssetsPath, "pkg");
  EXPECT_EQ(o.engine.persistentDataPath, "st");
  EXPECT_TRUE(o.ui.yesToAll);
  EXPECT_EQ(o.ui.answers, (std::deque<int>{1, 2}));
  EXPECT_EQ(o.ui.tracePath, "t.jsonl");
  EXPECT_DOUBLE_EQ(o.ui.exitAfterHandOver, 0.5);
  EXPECT_EQ(o.caFile, "ca.pem");
  EXPECT_TRUE(o.engine.developmentBuild);
  EXPECT_FALSE(o.ui.color);
  // --quiet-log has to clear two settings, this one and the engine's echo to stderr.
  EXPECT_FALSE(o.ui.showLog);
  EXPECT_FALSE(o.engine.echoLogToStderr);
  EXPECT_EQ(o.windowWidth, 2340);
  EXPECT_EQ(o.windowHeight, 1080);
  // The width used when --window-size is not given.
  EXPECT_EQ(ShellOptions::Parse({}).windowWidth, 1280);
  EXPECT_EQ(o.httpVersion, HttpVersion::Http1_1);
  EXPECT_EQ(ShellOptions::Parse({"--http-version=2-prior-knowledge"}).httpVersion, HttpVersion::Http2PriorKnowledge);
  EXPECT_TRUE(o.console);
  EXPECT_EQ(o.buildStatus, "build-status.json");
  EXPECT_EQ(o.liveFolder, "ws/live");
  // The order of the two counts: an unknown option ahead of --help is still an error, while --help
  // ahead of an unknown option is still recorded.
  EXPECT_TRUE(ShellOptions::Parse({"--bogus", "--help"}).error != "");
  EXPECT_TRUE(ShellOptions::Parse({"--help", "--bogus"}).help);
}

TEST(ShellOptionsTest, RefusedForms) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      // An option that needs a value never takes the next option as its value.
      {{"--trace", "--yes"}, "--trace needs a value"},
      {{"--data", "--storage", "s"}, "--data needs a value"},
      {{"--storage"}, "--storage needs a value"},
      {{"--yes=1"}, "--yes takes no value"},
      {{"--console=1"}, "--console takes no value"},
      {{"--build-status"}, "--build-status needs a value"},
      {{"--live", "ws/live"}, "--live needs --dev"},  // code replaced in place is for development only
      {{"--answers", "1,x"}, "--answers takes button numbers 1 to 9"},
      {{"--answers", "0"}, "--answers takes button numbers 1 to 9"},
      {{"--exit-after", "-1"}, "--exit-after takes seconds"},
      {{"--exit-after", "nan"}, "--exit-after takes seconds"},
      {{"--exit-after="}, "--exit-after takes seconds"},
      {{"--window-size", "720x1280"}, "--window-size takes a landscape WIDTHxHEIGHT, e.g. 1280x720"},  // portrait
      {{"--window-size", "1280x720x3"}, "--window-size takes a landscape WIDTHxHEIGHT, e.g. 1280x720"},
      {{"--window-size", "99999x720"}, "--window-size takes a landscape WIDTHxHEIGHT, e.g. 1280x720"},
      {{"--window-size", "1280"}, "--window-size takes a landscape WIDTHxHEIGHT, e.g. 1280x720"},
      {{"--http-version", "3"}, "--http-version takes 1.1, 2 or 2-prior-knowledge"},
      {{"--bogus"}, "unknown option --bogus"},
  };
  // The whole message is compared, so a changed wording in the parser must be repeated in the
  // table. args[0] names the failing row, so a row needs at least one argument.
  for (const Case& c : cases) EXPECT_EQ(ShellOptions::Parse(c.args).error, c.error) << c.args[0];
  // A value that merely starts with one dash is a value.
  EXPECT_EQ(ShellOptions::Parse({"--trace", "-"}).ui.tracePath, "-");
}

}  // namespace
}  // namespace quorvel
