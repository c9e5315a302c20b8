// DatePicker: six wheels (year, month, day, hour, minute, second) as one date-and-time picker. It
// captions the wheels, sizes the day wheel to the chosen month, starts at the current local time,
// and gives the choice as numbers or as one text. The wheels are scene data, given at creation:
//
//   auto& picker = node.AddComponent<DatePicker>(DatePicker::Wheels{&y, &mo, &d, &h, &mi, &s});
//   picker.onTimeChanged = [](int hour, int minute, int second) { /* ... */ };
//   std::string when = picker.GetCurTime();      // "2024-05-05 08:05:09"
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

class DatePicker : public Component {
 public:
  using Wheels = std::array<PickerWheel*, 6>;  // year, month, day, hour, minute, second
  struct LocalTime {
    int year{1970}, month{1}, day{1}, hour{0}, minute{0}, second{0};
  };
  using Clock = std::function<LocalTime()>;

  // `clock` gives the current local time (the system's when empty).
  explicit DatePicker(Wheels wheels = {}, int minYear = 1970, Clock clock = {});

  std::array<WeakRef<PickerWheel>, 6> wheels;
  int m_MinYear;
  std::function<void(int, int, int)> onTimeChanged;  // hour, minute, second
  int lastMonth{1};

  [[nodiscard]] int Year() const { return m_MinYear + Index(0) + 1; }
  [[nodiscard]] int Month() const { return Index(1) + 1; }
  [[nodiscard]] int Day() const { return Index(2) + 1; }
  [[nodiscard]] int Hour() const { return Index(3); }
  [[nodiscard]] int Minute() const { return Index(4); }
  [[nodiscard]] int Second() const { return Index(5); }

  // The caption of item `index` of column `columnIndex`, at least two digits.
  [[nodiscard]] std::string GetText(int columnIndex, int index) const;
  void OnSelectItem(int index);
  void SetDayItemCount();
  [[nodiscard]] int GetDayCount(int month) const;
  // "2024-05-05 08:05:09"
  [[nodiscard]] std::string GetCurTime() const;
  void InitNowTime();
  void UpdateNowTime();

  void onCreate() override;

 private:
  [[nodiscard]] int Index(int column) const;
  [[nodiscard]] std::array<int, 6> NowIndexes() const;

  Clock mClock;
};

}  // namespace quorvel
