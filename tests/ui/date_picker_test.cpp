#include "ui/date_picker.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "ui/infinite_image.h"

namespace quorvel {
namespace {

// Six wheels sized as the scene gives them, a picker whose clock reads 5 May 2024, 08:05:09.
class DatePickerTest : public ::testing::Test {
 protected:
  DatePickerTest() {
    const int counts[] = {0, 12, 31, 24, 60, 60};
    for (int i = 0; i < 6; ++i) {
      wheels[static_cast<std::size_t>(i)] = &engine.CreateNode("Wheel" + std::to_string(i), &root).AddComponent<PickerWheel>();
      wheels[static_cast<std::size_t>(i)]->setItemCount(counts[i]);
    }
  }
  DatePicker& Make() {
    return root.AddComponent<DatePicker>(wheels, 1970, [] { return DatePicker::LocalTime{2024, 5, 5, 8, 5, 9}; });
  }
  PickerWheel& Wheel(int column) { return *wheels[static_cast<std::size_t>(column)]; }

  Engine engine{QuietEngineSettings()};
  LogCapture log{engine};
  SceneNode& root = engine.CreateNode("DatePicker");
  DatePicker::Wheels wheels{};
};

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
  EXPECT_EQ(told.size(), 6u);
  EXPECT_EQ(told.back(), "8:30:9");
  EXPECT_EQ(Wheel(2).captions().back(), "30");
  EXPECT_EQ(picker.GetDayCount(12), 31);
  EXPECT_EQ(picker.GetDayCount(13), 31);
}

TEST_F(DatePickerTest, UpdateNowTimeGlidesEveryWheelBack) {
  DatePicker& picker = Make();
  Wheel(4).ScrollToItem(59, false);
  picker.UpdateNowTime();
  EXPECT_TRUE(Wheel(4).scrolling());
  for (int i = 0; i < 20; ++i) engine.Step(0.05);
  EXPECT_EQ(picker.GetCurTime(), "2024-05-05 08:05:09");
}

TEST_F(DatePickerTest, InfiniteImageRepeatsAlongTheWheel) {
  SceneNode& back = engine.CreateNode("Back", &Wheel(4).node());
  back.AddComponent<UiRect>().sizeDelta = {100, 40};
  auto& image = back.AddComponent<InfiniteImage>();
  engine.Step(0.05);
  EXPECT_EQ(image.pictureLength(), 40.0f);
  EXPECT_EQ(back.GetComponent<UiRect>()->sizeDelta, (Vector2{100, 80}));
  for (float at : {130.0f, -50.0f}) {
    Wheel(4).contentNode()->transform().localPosition = {0, at, 0};
    engine.Step(0.05);
    EXPECT_EQ(back.GetComponent<UiRect>()->anchoredPosition.y, std::fmod(at, 40.0f));
  }
}

}  // namespace
}  // namespace quorvel
