#include "logging/log_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "logging/default_log_adapter.h"
#include "engine/crash_reporter.h"
#include "platform/text/locale_format.h"
#include "product/quorvel_log_adapter.h"
#include "support/test_env.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

TEST(LogUtilsTest, SwitchDropsOnlyInformationAndWarnings) {
  TestEnv env;
  LogUtils::showLogFlag = false;
  LogUtils::Log("info-off");
  LogUtils::LogWarning("warn-off");
  LogUtils::LogError("error-off");
  LogUtils::LogException("fault-off");
  EXPECT_FALSE(env.logs.Contains("info-off"));
  EXPECT_FALSE(env.logs.Contains("warn-off"));
  EXPECT_TRUE(env.logs.Contains("error-off", LogType::Error));
  EXPECT_TRUE(env.logs.Contains("fault-off", LogType::Exception));

  // The switch is read at the time of each call, so turning it on takes effect without a new Init.
  LogUtils::showLogFlag = true;
  LogUtils::Log("info-on");
  LogUtils::LogWarning("warn-on");
  EXPECT_TRUE(env.logs.Contains("info-on", LogType::Log));
  EXPECT_TRUE(env.logs.Contains("warn-on", LogType::Warning));
}

TEST(LogUtilsTest, LinesCarryPrefixTimeAndMessage) {
  TestEnv env;
  LogUtils::showLogFlag = true;
  LogUtils::Log("m1");
  LogUtils::LogWarning("m2");
  LogUtils::LogError("m3");
  LogUtils::LogException(std::runtime_error("m4"));
  // In the order of the four calls above, since entry i is compared with prefix i.
  const char* prefixes[] = {"D/[ClientLog]:", "W/[ClientLog]:", "E/[ClientLog]:", "FAULT/[ClientLog]:"};
  ASSERT_EQ(env.logs.entries().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const std::string& text = env.logs.entries()[i].text;
    // rfind with start position 0 can match only at the beginning, so this is a starts-with check.
    EXPECT_EQ(text.rfind(prefixes[i], 0), 0u) << text;
    // prefix, a date-time with digits, then ":" and the message at the end
    EXPECT_NE(text.find_first_of("0123456789"), std::string::npos);
    // The last three characters are the colon and the message, such as ":m1". The exception entry
    // is left out because its type name stands between the two; it is checked after the loop.
    if (i < 3) {
      EXPECT_EQ(text.substr(text.size() - 3), ":m" + std::to_string(i + 1)) << text;
    }
  }
  // An exception's text form names its type.
  EXPECT_TRUE(env.logs.entries()[3].text.ends_with(":std::runtime_error: m4"));
}

TEST(LogUtilsTest, FileWriterAppendsOneEntryPerLevel) {
  TestEnv env;
  LogUtils::OutPutLog("cond", "stack", LogType::Warning);
  // An empty stack still gets its own line break, which is why the entry ends in two of them.
  LogUtils::OutPutLog("second", "", LogType::Warning);
  // A value outside the known levels must not create a file; the count of one folder entry at the
  // end confirms it.
  LogUtils::OutPutLog("ignored", "", static_cast<LogType>(9));
  const std::string text = env.ReadFile(env.storage.Path("log/Warning.log"));
  // "{time} [Warning] cond\nstack\n" twice
  EXPECT_NE(text.find(" [Warning] cond\nstack\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" [Warning] second\n\n"), std::string::npos) << text;
  EXPECT_EQ(std::distance(fs::directory_iterator(env.storage.Path("log")), fs::directory_iterator()), 1);
}

// The size of an entry is measured, not assumed, because it includes a time stamp. If it were 40
// bytes, the file would be filled with 1048536 bytes and the next "x" would bring it to exactly
// 1048576. This relies on both entries having the same length.
TEST(LogUtilsTest, RotatesOnlyPastOneMebibyte) {
  std::uintmax_t entry = 0;
  {
    TestEnv env;  // one entry's size
    LogUtils::OutPutLog("x", "", LogType::Error);
    entry = fs::file_size(env.storage.Path("log/Error.log"));
  }
  TestEnv env;
  const std::string path = env.storage.Path("log/Error.log");
  // A file the next entry brings to exactly 1 MiB.
  env.WriteFile(path, std::string(1048576 - entry, 'p'));
  LogUtils::OutPutLog("x", "", LogType::Error);
  ASSERT_EQ(fs::file_size(path), 1048576u);  // exactly 1 MiB stays
  // The size is checked after the append: the entry that crosses the limit goes into the old file,
  // which is then renamed at once, so no Error.log exists until the next entry.
  LogUtils::OutPutLog("y", "", LogType::Error);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(env.storage.Path("log"))) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u) << "the grown file was moved aside";
  EXPECT_TRUE(names[0].starts_with("Error_") && names[0].ends_with(".log")) << names[0];
  LogUtils::OutPutLog("z", "", LogType::Error);
  EXPECT_LT(fs::file_size(path), 1000u);  // the next entry starts a new file
}

TEST(LogUtilsTest, AFileEntryCarriesOneIsoTimeStamp) {
  TestEnv env;
  LogUtils::showLogFlag = true;
  LogUtils::Log("hello");
  const std::string line = env.logs.entries().back().text;  // "D/[ClientLog]:<console time>:hello"
  // The line already holds the console time, which OutPutLog has to cut out before it adds its own
  // stamp. The shortest stamp, with milliseconds and Z, has 24 characters, hence the size check
  // below.
  LogUtils::OutPutLog(line, "", LogType::Log);
  const std::string text = env.ReadFile(env.storage.Path("log/Log.log"));
  // 2026-12-23T23:55:33.123+01:00 (or Z), then the level and the line without its console time.
  ASSERT_GE(text.size(), 24u) << text;
  for (std::size_t i : {4u, 7u}) EXPECT_EQ(text[i], '-') << text;
  EXPECT_EQ(text[10], 'T') << text;
  EXPECT_EQ(text[19], '.') << text;
  EXPECT_NE(text.find(" [Log] D/[ClientLog]:hello\n"), std::string::npos) << text;
  // Only the first four characters of the console format are searched for, so it does not matter
  // that the clock has moved on since the line was logged.
  EXPECT_EQ(text.find(LocaleFormat::GeneralDateTimeNow().substr(0, 4)), std::string::npos) << "a second time stamp:\n" << text;
}

TEST(LogUtilsTest, RotationKeepsTheNewestRotatedFiles) {
  TestEnv env;
  const fs::path folder = env.storage.Path("log");
  fs::create_directories(folder);
  // The numbers are deliberately out of writing order: Error_200 is written after Error_300 but
  // must be the one to go, so age is taken from the name and not from the file's time.
  for (const char* name : {"Error_100.log", "Error_300.log", "Error_200.log", "Error_400.log", "Warning_1.log", "Error_x.log"})
    env.WriteFile((folder / name).string(), "old");
  // Already at the limit, so a single entry of any length triggers the rotation.
  env.WriteFile((folder / "Error.log").string(), std::string(1048576, 'p'));
  LogUtils::OutPutLog("past the limit", "", LogType::Error);
  // Five names remain: the new rotation, Error_400, Error_300, Warning_1 and Error_x. Error.log is
  // not among them, as it has just been renamed.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  // The new rotation and the two newest before it; other levels and other names are left alone.
  EXPECT_EQ(names.size(), 5u);
  EXPECT_TRUE(names.contains("Error_400.log") && names.contains("Error_300.log")) << testing::PrintToString(names);
  EXPECT_FALSE(names.contains("Error_200.log") || names.contains("Error_100.log")) << testing::PrintToString(names);
  EXPECT_TRUE(names.contains("Warning_1.log") && names.contains("Error_x.log"));
}

TEST(LogUtilsTest, ALogFolderRemovedWhileRunningIsMadeAgain) {
  TestEnv env;
  LogUtils::OutPutLog("before", "", LogType::Log);
  fs::remove_all(env.storage.Path("log"));
  // The test asks only that "after" reaches the new file, not that all hundred entries do, which
  // leaves the writer room to notice the missing folder late.
  for (int i = 0; i < 100; ++i) LogUtils::OutPutLog("after", "", LogType::Log);
  EXPECT_NE(env.ReadFile(env.storage.Path("log/Log.log")).find("after"), std::string::npos);
}

TEST(LogUtilsTest, AWriteFailureIsReportedOnceWithoutLooping) {
  TestEnv env;
  // The log folder's place is taken by a file: every append fails.
  env.WriteFile(env.storage.Path("log"), "not a folder");
  // With this adapter a logged line travels through the crash reporter to the file writer. The
  // report of a failed write takes the same path and fails too, so it must not cause a further
  // report; the count of one FAULT line checks that.
  LogUtils::Init(std::make_shared<QuorvelLogAdapter>());  // crash reporter feeds the writer
  LogUtils::LogError("boom");
  EXPECT_TRUE(env.logs.Contains("boom", LogType::Error));
  EXPECT_EQ(env.logs.Count("FAULT/[ClientLog]:"), 1u);
}

// Both listeners: the files through the crash reporter, and the console (with the log switch on, a
// console that stays empty would only mislead).
TEST(LogUtilsTest, ProductAdapterFeedsFilesAndTheConsole) {
  TestEnv env;
  int consoleCalls = 0;
  LogUtils::Init(std::make_shared<QuorvelLogAdapter>());
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData&) { ++consoleCalls; });
  EXPECT_TRUE(CrashReporter::initialized());
  LogUtils::LogError("to-file");
  EXPECT_EQ(consoleCalls, 1);
  EXPECT_NE(env.ReadFile(env.storage.Path("log/Error.log")).find("E/[ClientLog]:"), std::string::npos);
}

// The file writer knows the parts of the line LogUtils is handing over; a line written meanwhile by
// a listener (the console's own, say) is another line and keeps all of its text in the file.
TEST(LogUtilsTest, ALineWrittenWhileAnotherIsHandedOverKeepsItsText) {
  TestEnv env;
  LogUtils::Init(std::make_shared<QuorvelLogAdapter>());
  const EngineLog::ListenerId inner = env.engine.log().AddListener([&](const std::string& text, const std::string&, LogType) {
    if (text.ends_with(":outer line")) env.engine.log().Write(LogType::Error, "plain inner line, written meanwhile");
  });
  LogUtils::LogError("outer line");
  env.engine.log().RemoveListener(inner);
  const std::string text = env.ReadFile(env.storage.Path("log/Error.log"));
  EXPECT_NE(text.find(" [Error] E/[ClientLog]:outer line\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" [Error] plain inner line, written meanwhile\n"), std::string::npos) << text;
}

TEST(LogUtilsTest, DefaultAdapterFeedsTheConsoleEveryEngineMessage) {
  TestEnv env;
  std::vector<ConsoleLogData> entries;
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) { entries.push_back(d); });  // before Init: no effect
  LogUtils::Init(nullptr);
  env.engine.log().Write(LogType::Warning, "engine-line", "trace");
  EXPECT_TRUE(entries.empty());
  LogUtils::SetAddLogInConsoleDelegate([&](const ConsoleLogData& d) { entries.push_back(d); });
  env.engine.log().Write(LogType::Warning, "engine-line", "trace");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, LogType::Warning);
  EXPECT_EQ(entries[0].log, "engine-line\ntrace");
  LogUtils::Clear();
  env.engine.log().Write(LogType::Warning, "after-clear");
  EXPECT_EQ(entries.size(), 1u);
}

}  // namespace
}  // namespace quorvel
