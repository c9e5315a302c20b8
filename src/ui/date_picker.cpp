/*
 * Maps six wheel positions to a date and time and back. At creation it hooks up captions and
 * selection, sizes the year wheel and then moves the wheels to the present time. After that the
 * wheels hold the choice, and each getter reads its wheel afresh. A missing wheel reads as index
 * 0.
 */
#include "ui/date_picker.h"

#include <cstdio>
#include <ctime>

namespace quorvel {

namespace {
DatePicker::LocalTime SystemNow() {
  const std::time_t now = std::time(nullptr);
  // std::tm counts years from 1900 and months from 0, hence the offsets below.
  std::tm local{};
  localtime_r(&now, &local);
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
  return wheel ? wheel->selectedItemIndex() : 0;
}

void DatePicker::onCreate() {
  // The wheels keep these lambdas, so they hold a weak reference and do nothing once the picker is
  // gone.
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
  // Index 0 stands for the year after m_MinYear. With 1970 and 2024 there are 54 items, and the
  // last, index 53, is 2024.
  if (PickerWheel* year = wheels[0].get()) year->setItemCount(mClock().year - m_MinYear);
  for (auto& wheel : wheels)
    if (PickerWheel* w = wheel.get()) w->RefreshItems();
  InitNowTime();
}

std::string DatePicker::GetText(int columnIndex, int index) const {
  int value = index;
  // Year, month and day count from one, the time columns from zero: index 8 is "09" for a month
  // and "08" for an hour.
  if (columnIndex >= 0 && columnIndex <= 2) value = index + 1;
  if (columnIndex == 0) value += m_MinYear;
  return TwoDigits(value);
}

void DatePicker::OnSelectItem(int) {
  if (onTimeChanged) onTimeChanged(Hour(), Minute(), Second());
  // The day wheel is resized only when the month differs from the last one seen, as that refreshes
  // all its captions.
  if (Month() != lastMonth) {
    SetDayItemCount();
    lastMonth = Month();
  }
}

void DatePicker::SetDayItemCount() {
  if (PickerWheel* day = wheels[2].get()) {
    day->setItemCount(GetDayCount(Month()));  // refreshes every caption
  }
}

int DatePicker::GetDayCount(int month) const {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return Year() % 4 == 0 ? 29 : 28;
    default: return 31;
  }
}

std::string DatePicker::GetCurTime() const {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
  return text;
}

std::array<int, 6> DatePicker::NowIndexes() const {
  const LocalTime now = mClock();
  // The inverse of Year(), Month() and the other getters: 2024 with a minimum of 1970 gives index
  // 53.
  return {now.year - m_MinYear - 1, now.month - 1, now.day - 1, now.hour, now.minute, now.second};
}

void DatePicker::InitNowTime() {
  const auto indexes = NowIndexes();
  for (std::size_t i = 0; i < 6; ++i)
    if (PickerWheel* w = wheels[i].get()) w->setInitialItemIndex(indexes[i]);
}

void DatePicker::UpdateNowTime() {
  const auto indexes = NowIndexes();
  for (std::size_t i = 0; i < 6; ++i)
    if (PickerWheel* w = wheels[i].get()) w->ScrollToItem(indexes[i], true);
}

}  // namespace quorvel
