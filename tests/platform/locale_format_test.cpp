/*
 * Checks how dates, numbers and the local clock turn into text and back under chosen locales. The
 * fixture's tests set locale and zone through SetLocaleForTesting, then compare results with fixed
 * tables or, for the "now" calls, with readings taken just before and after. The last test changes
 * the TZ environment variable instead, which TearDown does not restore, so it puts that back
 * itself.
 */
#include "platform/text/locale_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace quorvel {
namespace {

using std::chrono::system_clock;

// Each test picks its locale, so the device's stays out of the results, and gives it back after.
class LocaleFormatTest : public ::testing::Test {
 protected:
  // Also runs when a failed ASSERT leaves a test early, so its locale cannot leak into the next
  // one.
  void TearDown() override { LocaleFormat::SetLocaleForTesting("", ""); }
};

TEST_F(LocaleFormatTest, GeneralDateTimeUsesShortDateAndLongTime) {
  struct Case {
    const char* locale;
    const char* zone;
    const char* text;
  };
  // 2026-12-23 16:05:09.750 UTC.
  const system_clock::time_point moment{std::chrono::milliseconds(1798041909750)};
  // One moment read in five zones: 16:05 UTC is 11:05 in New York and already the 24th in Shanghai
  // and Tokyo. The 750 ms are dropped, not rounded up to second 10.
  const Case cases[] = {
      {"en_US", "UTC", "12/23/2026 4:05:09 PM"},
      {"en_US", "America/New_York", "12/23/2026 11:05:09 AM"},
      {"de_DE", "Europe/Berlin", "23.12.2026 17:05:09"},
      {"zh_CN", "Asia/Shanghai", "2026/12/24 00:05:09"},
      {"ja_JP", "Asia/Tokyo", "2026/12/24 1:05:09"},
  };
  for (const Case& c : cases) {
    LocaleFormat::SetLocaleForTesting(c.locale, c.zone);
    EXPECT_EQ(LocaleFormat::GeneralDateTime(moment), c.text) << c.locale;
  }
}

// The per-thread text of "now" must follow a locale change at once, not at the next second.
TEST_F(LocaleFormatTest, NowFollowsTheClockAndLocaleChanges) {
  LocaleFormat::SetLocaleForTesting("en_US", "UTC");
  const auto before = LocaleFormat::GeneralDateTime(system_clock::now());
  const auto now = LocaleFormat::GeneralDateTimeNow();
  const auto after = LocaleFormat::GeneralDateTime(system_clock::now());
  // The second may turn between the readings, so matching either neighbour is enough.
  EXPECT_TRUE(now == before || now == after) << now;
  EXPECT_NE(now.find('/'), std::string::npos) << now;

  // Usually still the same second as the English read, so a stale cached text would show its
  // slashes here.
  LocaleFormat::SetLocaleForTesting("de_DE", "UTC");
  const auto german = LocaleFormat::GeneralDateTimeNow();
  EXPECT_EQ(german.find('/'), std::string::npos) << german;
  EXPECT_NE(german.find('.'), std::string::npos) << german;
}

// The log stamp formats each second once and writes the milliseconds in; it must still name the
// moment it was asked at, in any zone.
TEST_F(LocaleFormatTest, IsoNowKeepsItsMillisecondsAndZone) {
  for (const char* zone : {"UTC", "Asia/Shanghai"}) {
    LocaleFormat::SetLocaleForTesting("en_US", zone);
    // Many rounds in quick succession mostly share a second, which exercises the reuse of its
    // formatted text.
    for (int i = 0; i < 50; ++i) {
      const auto before = LocaleFormat::IsoDateTime(system_clock::now());
      const auto now = LocaleFormat::IsoDateTimeNow();
      const auto after = LocaleFormat::IsoDateTime(system_clock::now());
      // Comparing strings stands in for comparing times; that works because the stamps share one
      // layout and one offset.
      ASSERT_TRUE(before <= now && now <= after) << before << " " << now << " " << after;
    }
  }
}

TEST_F(LocaleFormatTest, NumberGroupsAndRounds) {
  struct Case {
    const char* locale;
    double value;
    int decimals;
    const char* text;
  };
  // Ties go away from zero: 2.5 gives 3, -0.5 gives -1 and 0.125, exact in binary, gives 0.13,
  // where half-to-even would give 0.12. Rounding comes before grouping, so 999.999 gains a
  // separator. Negative decimals count as 0: 1.5 with -3 gives 2.
  const Case cases[] = {
      {"en_US", 1234567.891, 2, "1,234,567.89"},
      {"en_US", 1234.5, 2, "1,234.50"},
      {"en_US", 12, 0, "12"},
      {"en_US", 2.5, 0, "3"},
      {"en_US", -0.5, 0, "-1"},
      {"en_US", 999.999, 2, "1,000.00"},
      {"en_US", 0.125, 2, "0.13"},
      {"en_US", -1234.5, 1, "-1,234.5"},
      {"en_US", 1.5, -3, "2"},
      {"de_DE", 1234567.891, 2, "1.234.567,89"},
      {"de_DE", 1234.5, 2, "1.234,50"},
  };
  for (const Case& c : cases) {
    LocaleFormat::SetLocaleForTesting(c.locale, "UTC");
    EXPECT_EQ(LocaleFormat::Number(c.value, c.decimals), c.text) << c.locale << " " << c.value;
  }
}

TEST_F(LocaleFormatTest, ParseDoubleReadsTheWholeText) {
  struct Case {
    const char* locale;
    const char* text;
    std::optional<double> value;
  };
  // A number followed by other text is refused, not cut short. The comma depends on the locale:
  // "1,5" is 1.5 in German, while "1,2" fails in English, where the comma groups thousands.
  const Case cases[] = {
      {"en_US", "1,234.5", 1234.5},
      {"en_US", "1234.5", 1234.5},
      {"en_US", " 42 ", 42},
      {"en_US", "\u00A0\t42\u3000", 42},
      {"en_US", "-1.5e3", -1500},
      {"en_US", "1E-3", 0.001},
      {"en_US", "+7", 7},
      {"en_US", "0.1", 0.1},
      {"en_US", ".5", 0.5},
      {"en_US", "1.7976931348623157E308", 1.7976931348623157e308},
      {"en_US", "Infinity", HUGE_VAL},
      {"en_US", "-infinity", -HUGE_VAL},
      {"en_US", "∞", HUGE_VAL},
      {"en_US", "-∞", -HUGE_VAL},
      {"en_US", "", std::nullopt},
      {"en_US", "   ", std::nullopt},
      {"en_US", "abc", std::nullopt},
      {"en_US", "1.2.3", std::nullopt},
      {"en_US", "12abc", std::nullopt},
      {"en_US", "1 2", std::nullopt},
      {"en_US", "1,2", std::nullopt},
      {"en_US", "+-1", std::nullopt},
      {"en_US", "--1", std::nullopt},
      {"en_US", "-", std::nullopt},
      {"en_US", "e5", std::nullopt},
      {"en_US", "1e", std::nullopt},
      {"en_US", "12%", std::nullopt},
      {"de_DE", "1.234,5", 1234.5},
      {"de_DE", "1,5", 1.5},
      {"de_DE", "-2,5e2", -250},
  };
  for (const Case& c : cases) {
    LocaleFormat::SetLocaleForTesting(c.locale, "UTC");
    EXPECT_EQ(LocaleFormat::ParseDouble(c.text), c.value) << c.locale << " \"" << c.text << "\"";
  }
  // Kept out of the table because NaN never equals itself, so EXPECT_EQ would fail.
  for (const char* nan : {"NaN", "nan", " -NaN "}) {
    const auto value = LocaleFormat::ParseDouble(nan);
    ASSERT_TRUE(value) << nan;
    EXPECT_TRUE(std::isnan(*value)) << nan;
  }
}

// A zone eight hours east of UTC: local midnight of 1970-01-01 came eight hours before the UTC one.
TEST_F(LocaleFormatTest, MillisecondsSinceLocalEpochCountsFromLocalMidnight) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv; afterwards `saved` only tells
  // whether TZ was set.
  const std::string previous = saved ? saved : "";
  // POSIX offsets count westward, so -8 means east of UTC.
  setenv("TZ", "XST-8", 1);
  tzset();
  const auto utcMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(system_clock::now().time_since_epoch()).count();
  };
  const long long before = utcMs();
  const long long local = LocaleFormat::MillisecondsSinceLocalEpoch();
  const long long after = utcMs();
  if (saved) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    // An empty TZ is not the same as an unset one.
    unsetenv("TZ");
  }
  tzset();
  constexpr long long kEightHours = 8LL * 3600 * 1000;
  // Eight hours are 28,800,000 ms; the two UTC readings bracket the call, so no exact time is
  // needed.
  EXPECT_GE(local, before + kEightHours);
  EXPECT_LE(local, after + kEightHours);
}

}  // namespace
}  // namespace quorvel
