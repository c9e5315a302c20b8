/*
 * Turns wheel indexes into calendar values and back. Selections are read through Index, which
 * takes the wheel's item or, for a column without a wheel, the value in mAbsent; the year, month
 * and day accessors add their base to it. onCreate hooks up captions and selection events, sizes
 * the year wheel and then moves the wheels to the clock's time. After that a selection on any
 * wheel arrives in OnSelectItem.
 */
#include "ui/date_picker.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace quorvel {

namespace {
DatePicker::LocalTime SystemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}
std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}
}  // namespace

DatePicker::DatePicker(Wheels w, int minYear, Clock clock) : m_MinYear(minYear), mClock(std::move(clock)) {
  for (std::size_t i = 0; i < w.size(); ++i) wheels[i] = w[i];
  if (!mClock) mClock = SystemNow;
}

int DatePicker::Index(int column) const {
  const PickerWheel* wheel = wheels[static_cast<std::size_t>(column)].get();
  return wheel ? wheel->selectedItemIndex() : mAbsent[static_cast<std::size_t>(column)];
}

// While m_MaxYear is 0 the clock is asked on each call, so the result follows the current year.
int DatePicker::LastYear() const { return m_MaxYear != 0 ? m_MaxYear : mClock().year; }

DatePicker& DatePicker::Create(Engine& engine, const std::string& name, SceneNode* parent, unsigned columns, Clock clock) {
  static constexpr const char* kColumns[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
  static constexpr const char* kUnits[] = {"年", "月", "日", "时", "分", "秒"};
  static constexpr int kCounts[] = {0, 12, 31, 24, 60, 60};  // the year wheel is sized by the picker
  static constexpr float kWeights[] = {1.45f, 1, 1, 1, 1, 1};  // four digits want more room
  static constexpr float kWheelShare = 0.66f;                    // of a column; its unit takes the rest
  SceneNode& root = engine.CreateNode(name, parent);
  root.AddComponent<UiRect>().sizeDelta = Vector2{720, 240};
  float total = 0;
  for (std::size_t i = 0; i < 6; ++i)
    if (columns & (1u << i)) total += kWeights[i];
  Wheels made{};
  float at = 0;
  for (std::size_t i = 0; i < 6 && total > 0; ++i) {
    if (!(columns & (1u << i))) continue;
    // Each column gets its weight's share of the width. For kDate the total is 3.45, so the year
    // spans 0 to 0.42 (1.45 / 3.45) with its unit starting at 0.277, and the month begins at 0.42.
    const float from = at / total, to = (at + kWeights[i]) / total, split = from + (to - from) * kWheelShare;
    at += kWeights[i];
    SceneNode& column = engine.CreateNode(kColumns[i], &root);
    auto& rect = column.AddComponent<UiRect>();
    rect.anchorMin = Vector2{from, 0};
    rect.anchorMax = Vector2{split, 1};
    rect.sizeDelta = Vector2{0, 0};
    made[i] = &column.AddComponent<PickerWheel>();
    made[i]->setItemCount(kCounts[i]);
    SceneNode& unit = engine.CreateNode(std::string(kColumns[i]) + "Unit", &root);
    auto& unitRect = unit.AddComponent<UiRect>();
    unitRect.anchorMin = Vector2{split, 0};
    unitRect.anchorMax = Vector2{to, 1};
    unitRect.sizeDelta = Vector2{-6, 0};  // a little room after the digits
    // With a centred pivot, the 6 units taken off the width leave 3 on each side; moving by 3 puts
    // all 6 on the left, next to the digits.
    unitRect.anchoredPosition = Vector2{3, 0};
    auto& label = unit.AddComponent<TextLabel>();
    label.text = kUnits[i];
    label.fontSize = 22;
    label.alignment = TextAlignment::MiddleLeft;
    label.color = Color{0.19f, 0.20f, 0.29f, 1};
    label.raycastTarget = false;
  }
  auto& picker = root.AddComponent<DatePicker>(made, 1970, std::move(clock));
  const int now = picker.mClock().year;
  // Replaces the 1970 base passed above: with a clock in 2024 the wheel offers 1974 to 2034.
  picker.SetYearRange(now - kYearsBefore, now + kYearsAfter);
  return picker;
}

void DatePicker::SetYearRange(int first, int last) {
  first = std::clamp(first, kFirstYear, kLastYear);
  // The upper bound also keeps the number of years within what one wheel can hold.
  last = std::clamp(last, first, std::min(kLastYear, first + PickerWheel::kMaxItems - 1));
  // Must be read before m_MinYear changes, because Year() adds the wheel's index to that base.
  const int year = Year();
  // The base is the year before the first one. For 2000 to 2030 it is 1999 and the wheel has 31
  // items; 2024 sits at index 24, and Year() gives 1999 + 24 + 1.
  m_MinYear = first - 1;
  m_MaxYear = last;
  PickerWheel* wheel = wheels[0].get();
  if (!wheel) {
    mAbsent[0] = std::clamp(year, first, last) - first;
    return;
  }
  wheel->setItemCount(last - first + 1);  // refreshes the captions
  wheel->setInitialItemIndex(std::clamp(year, first, last) - first);
}

DatePicker::LocalTime DatePicker::Selected() const { return {Year(), Month(), Day(), Hour(), Minute(), Second()}; }

void DatePicker::onCreate() {
  // The callbacks stored in the wheels hold a weak reference, so a wheel that outlives the picker
  // gets empty captions and its selections are ignored.
  WeakRef<DatePicker> self(this);
  for (int column = 0; column < 6; ++column) {
    PickerWheel* wheel = wheels[static_cast<std::size_t>(column)].get();
    if (!wheel) continue;
    wheel->captionProvider = [self, column](int index) {
      const DatePicker* me = self.get();
      return me ? me->GetText(column, index) : std::string();
    };
    wheel->onItemSelected().AddListener([self](int index) {
      if (DatePicker* me = self.get()) me->OnSelectItem(index);
    });
  }
  // Index 0 is the year after m_MinYear, so 1970 with a last year of 2024 makes 54 items, 1971 to
  // 2024.
  if (PickerWheel* year = wheels[0].get()) year->setItemCount(LastYear() - m_MinYear);
  for (auto& wheel : wheels)
    if (PickerWheel* w = wheel.get()) w->RefreshItems();
  mAbsent = NowIndexes();
  InitNowTime();
}

std::string DatePicker::GetText(int columnIndex, int index) const {
  int value = index;
  // Years, months and days count from 1, the time columns from 0: index 4 reads "05" for a month
  // but "04" for an hour.
  if (columnIndex >= 0 && columnIndex <= 2) value = index + 1;
  if (columnIndex == 0) value += m_MinYear;
  return TwoDigits(value);
}

// The index is ignored because the sender's column is unknown here; the values are read afresh
// from all columns. onTimeChanged therefore also fires when a date wheel is turned.
void DatePicker::OnSelectItem(int) {
  if (onTimeChanged) onTimeChanged(Hour(), Minute(), Second());
  if (Month() != lastMonth) {
    // Done before onDateTimeChanged, so its listener reads the day after the wheel was resized.
    SetDayItemCount();
    lastMonth = Month();
  }
  if (onDateTimeChanged) onDateTimeChanged(Selected());
}

void DatePicker::SetDayItemCount() {
  if (PickerWheel* day = wheels[2].get()) {
    day->setItemCount(GetDayCount(Month()));  // refreshes every caption
  }
}

int DatePicker::GetDayCount(int month) const {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: {
      // February depends on the selected year: 2024 and 2000 give 29, 2023 and 1900 give 28.
      const int y = Year();
      return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28;  // Gregorian: 1900 and 2100 are not leap years
    }
    default: return 31;
  }
}

std::string DatePicker::GetCurTime() const {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
  return text;
}

// The inverse of the accessors: with m_MinYear 1973, 2024-05-05 08:05:09 becomes {50, 4, 4, 8, 5,
// 9}.
std::array<int, 6> DatePicker::NowIndexes() const {
  const LocalTime now = mClock();
  return {now.year - m_MinYear - 1, now.month - 1, now.day - 1, now.hour, now.minute, now.second};
}

void DatePicker::InitNowTime() {
  const auto indexes = NowIndexes();
  for (std::size_t i = 0; i < 6; ++i)
    if (PickerWheel* w = wheels[i].get()) w->setInitialItemIndex(indexes[i]);
}

// Reads the clock again but moves only existing wheels; columns without one keep their index in
// mAbsent.
void DatePicker::UpdateNowTime() {
  const auto indexes = NowIndexes();
  for (std::size_t i = 0; i < 6; ++i)
    if (PickerWheel* w = wheels[i].get()) w->ScrollToItem(indexes[i], true);
}

}  // namespace quorvel
