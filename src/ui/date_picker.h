// DatePicker: six wheels (year, month, day, hour, minute, second) as one date-and-time picker. It
// captions the wheels, sizes the day wheel to the chosen month, starts at the current local time,
// and gives the choice as numbers or as one text. The wheels are scene data, given at creation, or
// Create builds them side by side, each with its unit ("年", "月", ...), for any subset of columns:
//
//   auto& picker = node.AddComponent<DatePicker>(DatePicker::Wheels{&y, &mo, &d, &h, &mi, &s});
//   auto& picker = DatePicker::Create(engine, "Birthday", &canvas, DatePicker::kDate);
//   picker.SetYearRange(2000, 2030);
//   picker.onTimeChanged = [](int hour, int minute, int second) { /* ... */ };
//   picker.onDateTimeChanged = [](const DatePicker::LocalTime& t) { /* ... */ };
//   std::string when = picker.GetCurTime();      // "2024-05-05 08:05:09"
//
// A column without a wheel keeps the value it had at creation (the current local time).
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

  // Columns for Create, combined with |.
  static constexpr unsigned kYear = 1, kMonth = 2, kDay = 4, kHour = 8, kMinute = 16, kSecond = 32;
  static constexpr unsigned kDate = kYear | kMonth | kDay, kTime = kHour | kMinute | kSecond, kAll = kDate | kTime;
  // Create's years: this many before and after the current one.
  static constexpr int kYearsBefore = 50, kYearsAfter = 10;
  static constexpr int kFirstYear = 1, kLastYear = 9999;

  // `clock` gives the current local time (the system's when empty).
  explicit DatePicker(Wheels wheels = {}, int minYear = 1970, Clock clock = {});

  // A node `name` under `parent` (null: the scene root), 720 × 240 units and centred, holding the
  // wheels of `columns` side by side with their unit labels, and the picker over them, with the
  // years kYearsBefore before to kYearsAfter after the current one.
  static DatePicker& Create(Engine& engine, const std::string& name, SceneNode* parent, unsigned columns = kAll,
                            Clock clock = {});

  std::array<WeakRef<PickerWheel>, 6> wheels;
  int m_MinYear;
  int m_MaxYear{0};  // the last selectable year; 0: the current one
  std::function<void(int, int, int)> onTimeChanged;  // hour, minute, second
  // The whole selection, after each selection (and after the day wheel followed the month).
  std::function<void(const LocalTime&)> onDateTimeChanged;
  int lastMonth{1};

  // Years `first` to `last` (within 1 to 9999, at least one); the selected year stays when inside.
  void SetYearRange(int first, int last);
  [[nodiscard]] LocalTime Selected() const;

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
  [[nodiscard]] int LastYear() const;

  Clock mClock;
  std::array<int, 6> mAbsent{};  // the indexes of columns without a wheel
};

}  // namespace quorvel
