/*
 * Moves date picker wheels to known items and checks the time read back, the day and year counts,
 * and the callbacks. One fixture hands the picker six wheels it built itself, the other lets
 * DatePicker::Create build them. Both inject a fixed clock, so expected dates can be written as
 * literals. A scroll with false as its second argument takes effect at once and the picker can be
 * read straight after; engine steps are needed only for glides and for the image that follows the
 * wheel frame by frame.
 */
#include "ui/date_picker.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "ui/infinite_image.h"

namespace quorvel {
namespace {

// Six wheels sized as the scene gives them, a picker whose clock reads 5 May 2024, 08:05:09.
class DatePickerTest : public ::testing::Test {
 protected:
  // Runs after the member initialisers below, so engine, root and wheels are ready here although
  // they are declared further down.
  DatePickerTest() {
    // Column order is year, month, day, hour, minute, second. The year wheel starts empty, and the
    // picker is expected to fill it.
    const int counts[] = {0, 12, 31, 24, 60, 60};
    for (int i = 0; i < 6; ++i) {
      wheels[static_cast<std::size_t>(i)] = &engine.CreateNode("Wheel" + std::to_string(i), &root).AddComponent<PickerWheel>();
      wheels[static_cast<std::size_t>(i)]->setItemCount(counts[i]);
    }
  }
  DatePicker& Make() {
    // The 1970 ends up in m_MinYear and is itself not on the wheel: the first item is 1971, which
    // makes 2024 - 1970 = 54 items.
    return root.AddComponent<DatePicker>(wheels, 1970, [] { return DatePicker::LocalTime{2024, 5, 5, 8, 5, 9}; });
  }
  PickerWheel& Wheel(int column) { return *wheels[static_cast<std::size_t>(column)]; }

  // Declared first because log and root are built from it; members are destroyed in reverse order,
  // so it also outlives them.
  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  SceneNode& root = engine.CreateNode("DatePicker");
  DatePicker::Wheels wheels{};
};

// Item i of the year wheel is 1971 + i, so 2024 is item 53. Month and day captions count from one
// (item 30 of the days is "31"), hours from zero (item 7 is "07").
TEST_F(DatePickerTest, StartsAtTheCurrentTimeWithFiftyFourYears) {
  DatePicker& picker = Make();
  EXPECT_EQ(picker.m_MinYear, 1970);
  EXPECT_EQ(picker.lastMonth, 1);
  EXPECT_EQ(Wheel(0).itemCount(), 54);
  EXPECT_EQ(Wheel(0).captions().front(), "1971");
  EXPECT_EQ(Wheel(0).captions().back(), "2024");
  EXPECT_EQ(Wheel(0).selectedItemIndex(), 53);
  EXPECT_EQ(Wheel(1).captions()[0], "01");
  EXPECT_EQ(Wheel(3).captions()[7], "07");
  EXPECT_EQ(picker.GetText(2, 30), "31");
  EXPECT_EQ(picker.GetCurTime(), "2024-05-05 08:05:09");
  EXPECT_EQ(picker.Year(), 2024);
  EXPECT_EQ(picker.Second(), 9);
}

// The steps share one picker and depend on their order. February gives 29 days at first and 28
// later, because the year wheel has moved to 1971 + 52 = 2023 in between and the count is renewed
// only when the month changes.
TEST_F(DatePickerTest, TheDayWheelFollowsTheMonthOnly) {
  DatePicker& picker = Make();
  std::vector<std::string> told;
  picker.onTimeChanged = [&](int h, int m, int s) { told.push_back(std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s)); };
  struct Step {
    int column, index;
    int dayCount;
  } steps[] = {
      {1, 1, 29},   // February 2024
      {0, 52, 29},  // 2023, month unchanged: the count stays
      {1, 2, 31},   // March
      {1, 1, 28},   // February 2023
      {1, 3, 30},   // April
      {4, 30, 30},  // a minute: months unchanged
  };
  for (const Step& s : steps) {
    Wheel(s.column).ScrollToItem(s.index, false);
    EXPECT_EQ(Wheel(2).itemCount(), s.dayCount) << s.column << "/" << s.index;
    EXPECT_EQ(picker.lastMonth, picker.Month());
  }
  // Each of the six scrolls calls back once, including those on the year and month wheels that
  // leave the time as it was.
  EXPECT_EQ(told.size(), 6u);
  EXPECT_EQ(told.back(), "8:30:9");
  EXPECT_EQ(Wheel(2).captions().back(), "30");
  // Month 13 lies past the calendar and still yields 31.
  EXPECT_EQ(picker.GetDayCount(12), 31);
  EXPECT_EQ(picker.GetDayCount(13), 31);
}

TEST_F(DatePickerTest, UpdateNowTimeGlidesEveryWheelBack) {
  DatePicker& picker = Make();
  Wheel(4).ScrollToItem(59, false);
  picker.UpdateNowTime();
  EXPECT_TRUE(Wheel(4).scrolling());
  // Twenty steps of 0.05 make one second, long enough for the glide to end. The clock is fixed, so
  // the target is again 08:05:09.
  for (int i = 0; i < 20; ++i) engine.Step(0.05);
  EXPECT_EQ(picker.GetCurTime(), "2024-05-05 08:05:09");
}

TEST_F(DatePickerTest, InfiniteImageRepeatsAlongTheWheel) {
  SceneNode& back = engine.CreateNode("Back", &Wheel(4).node());
  back.AddComponent<UiRect>().sizeDelta = {100, 40};
  auto& image = back.AddComponent<InfiniteImage>();
  engine.Step(0.05);
  // The height of 40 set above is kept as the picture length, while the rect itself grows to 80,
  // two pictures long.
  EXPECT_EQ(image.pictureLength(), 40.0f);
  EXPECT_EQ(back.GetComponent<UiRect>()->sizeDelta, (Vector2{100, 80}));
  for (float at : {130.0f, -50.0f}) {
    Wheel(4).contentNode()->transform().localPosition = {0, at, 0};
    engine.Step(0.05);
    // std::fmod keeps the sign of its first argument: 130 gives 10 and -50 gives -10, so the image
    // is never shifted by a whole picture or more.
    EXPECT_EQ(back.GetComponent<UiRect>()->anchoredPosition.y, std::fmod(at, 40.0f));
  }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Create's own wheels, under a clock that reads 5 May 2024, 08:05:09.
class CreatedPickerTest : public ::testing::Test {
 protected:
  // The columns are bit flags, combined with | to build a picker with fewer wheels.
  DatePicker& Make(unsigned columns = DatePicker::kAll) {
    return DatePicker::Create(engine, "Picker", nullptr, columns, [] { return DatePicker::LocalTime{2024, 5, 5, 8, 5, 9}; });
  }
  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
};

TEST_F(CreatedPickerTest, LaysOutItsWheelsSideBySideWithTheirUnits) {
  DatePicker& picker = Make();
  const char* units[] = {"年", "月", "日", "时", "分", "秒"};
  // Starts far to the left so the first column passes the overlap check; afterwards it holds the
  // right edge of the previous unit.
  float right = -1e9f;
  for (std::size_t i = 0; i < 6; ++i) {
    PickerWheel* wheel = picker.wheels[i].get();
    ASSERT_NE(wheel, nullptr);
    const UiBox box = wheel->node().GetComponent<UiRect>()->rectInParent();
    // A unit label is a child of the picker, named after its wheel's node with "Unit" appended.
    SceneNode* unit = picker.node().FindChild(wheel->node().name() + "Unit");
    ASSERT_NE(unit, nullptr);
    const UiBox unitBox = unit->GetComponent<UiRect>()->rectInParent();
    EXPECT_GE(box.min.x, right) << i;  // no overlap with the column before
    EXPECT_NEAR(unitBox.min.x, box.max.x + 6, 0.01f) << i;  // just after its wheel
    EXPECT_GT(box.max.x - box.min.x, 40.0f) << i;
    EXPECT_EQ(box.max.y - box.min.y, 240.0f) << i;
    EXPECT_EQ(unit->GetComponent<TextLabel>()->text, units[i]);
    right = unitBox.max.x;
  }
  EXPECT_NEAR(right, 720.0f, 0.01f);
  EXPECT_EQ(picker.GetCurTime(), "2024-05-05 08:05:09");
}

// Columns left out have a null entry in wheels, so check before use. Their values stay at what the
// clock gave, here everything but the hour.
TEST_F(CreatedPickerTest, AnySubsetOfColumnsKeepsTheOthersAtTheStart) {
  DatePicker& picker = Make(DatePicker::kHour | DatePicker::kMinute);
  EXPECT_EQ(picker.wheels[0].get(), nullptr);
  ASSERT_NE(picker.wheels[3].get(), nullptr);
  EXPECT_EQ(picker.node().children().size(), 4u);  // two wheels, two units
  picker.wheels[3]->ScrollToItem(21, false);
  EXPECT_EQ(picker.GetCurTime(), "2024-05-05 21:05:09");
}

TEST_F(CreatedPickerTest, YearsRunAroundTheCurrentOneAndTheRangeIsSettable) {
  DatePicker& picker = Make();
  PickerWheel& years = *picker.wheels[0].get();
  // From 50 years before the clock's year to 10 after it, both ends counted: 2034 - 1974 + 1 = 61.
  EXPECT_EQ(years.itemCount(), 61);
  EXPECT_EQ(years.captions().front(), "1974");
  EXPECT_EQ(years.captions().back(), "2034");  // past the current year
  EXPECT_EQ(picker.Year(), 2024);
  years.ScrollToItem(years.itemCount() - 1, false);
  EXPECT_EQ(picker.Year(), 2034);

  // Each case starts from the year the one before it left selected: 2034 survives the first range,
  // becomes 2035 in the second and 2010 in the third, and 2010 still fits the last.
  struct Case {
    int first, last;
    int count, selected;
  } cases[] = {
      {2020, 2040, 21, 2034},          // the selected year stays
      {2035, 2030, 1, 2035},           // last before first: one year
      {2000, 2010, 11, 2010},          // outside: the nearest end
      {-5, 100000, 9999, 2010},        // held to 1 to 9999
  };
  for (const Case& c : cases) {
    picker.SetYearRange(c.first, c.last);
    EXPECT_EQ(years.itemCount(), c.count) << c.first;
    EXPECT_EQ(picker.Year(), c.selected) << c.first;
  }
}

TEST_F(CreatedPickerTest, TellsTheWholeDateAndTheTimeAsBefore) {
  DatePicker& picker = Make();
  std::vector<std::string> whole, times;
  picker.onDateTimeChanged = [&](const DatePicker::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    whole.push_back(text);
  };
  picker.onTimeChanged = [&](int h, int m, int s) { times.push_back(std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s)); };
  picker.wheels[1]->ScrollToItem(1, false);   // February
  picker.wheels[2]->ScrollToItem(30, false);  // clamped to its 29 days
  picker.wheels[4]->ScrollToItem(45, false);
  // Both callbacks fire once per scroll. February 2024 has 29 items, so asking for item 30 lands
  // on the last one, the 29th, and the times list repeats 8:5:9 because the first two scrolls
  // change only the date.
  EXPECT_EQ(whole, (std::vector<std::string>{"2024-2-5 8:5:9", "2024-2-29 8:5:9", "2024-2-29 8:45:9"}));
  EXPECT_EQ(times, (std::vector<std::string>{"8:5:9", "8:5:9", "8:45:9"}));
}

TEST_F(CreatedPickerTest, LeapYearsAreGregorian) {
  DatePicker& picker = Make();
  // The range has to start at 1900 for the index below, year - 1900, to hold, and has to reach
  // 2100 for the last case.
  picker.SetYearRange(1900, 2100);
  struct Case {
    int year, days;
  } cases[] = {{2024, 29}, {2023, 28}, {2000, 29}, {1900, 28}, {2100, 28}};
  for (const Case& c : cases) {
    picker.wheels[0]->ScrollToItem(c.year - 1900, false);
    // Asks about February while the month wheel stays on May; the answer depends on the selected
    // year. 1900 and 2100 divide by 100 but not by 400 and get 28 days, 2000 divides by 400 and
    // gets 29.
    EXPECT_EQ(picker.GetDayCount(2), c.days) << c.year;
  }
}

}  // namespace
}  // namespace quorvel
