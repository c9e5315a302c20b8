// Locale-aware formatting in the device's locale (LC_ALL, else LC_MESSAGES, else LANG; the C and
// POSIX locales format as en-US would) and the device's time zone.
//
//   LocaleFormat::GeneralDateTimeNow();       // "12/23/2026 4:30:36 AM" in en-US
//   LocaleFormat::Number(1234.5, 2);          // "1,234.50"
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::LocaleFormat {

// The general date-time form: the locale's short date pattern, a space, its long time pattern
// (without the time-zone field), for the given moment in the local time zone. The short date takes
// the full year ("yy" widens to "yyyy") and the time is ICU's medium time (h:mm:ss a in en-US), with
// narrow no-break spaces written as plain spaces, so log lines stay plain.
[[nodiscard]] std::string GeneralDateTime(std::chrono::system_clock::time_point when);
// The same for now. Cheap to call repeatedly: the text is re-formatted only when the second changes.
// The reference is this thread's and holds until its next call (copy it to keep it).
[[nodiscard]] const std::string& GeneralDateTimeNow();
// The same for `when`, cached the same way (a log line reads the clock once for both of its stamps).
[[nodiscard]] const std::string& GeneralDateTimeAt(std::chrono::system_clock::time_point when);
// How many ':' the general form holds under the current locale (the same for every moment).
[[nodiscard]] std::size_t GeneralDateTimeColons();

// ISO 8601 local date and time with milliseconds and the zone's offset, whatever the locale:
// "2026-12-23T04:30:36.120+01:00" (for log files, which people and tools sort and read).
[[nodiscard]] std::string IsoDateTime(std::chrono::system_clock::time_point when);
// The same for now; like GeneralDateTimeNow, valid until this thread's next call.
[[nodiscard]] const std::string& IsoDateTimeNow();
[[nodiscard]] const std::string& IsoDateTimeAt(std::chrono::system_clock::time_point when);

// A number with the locale's grouping and exactly `decimals` (0 to 99) fraction digits, rounded half
// away from zero.
[[nodiscard]] std::string Number(double value, int decimals);

// Parses a floating-point number in the locale's number format (a sign, grouping separators in
// their places, exponent, "Infinity" / "∞" / "NaN" in any case, surrounding white space); nullopt
// when the whole text is not one.
[[nodiscard]] std::optional<double> ParseDouble(std::string_view text);

// Milliseconds between 1970-01-01 00:00 in the local time zone and now (UTC), truncated.
[[nodiscard]] long long MillisecondsSinceLocalEpoch();

// Replaces the device locale and time zone (ICU ids such as "de_DE" and "Europe/Berlin"; an empty
// text stands for the device's) for every later call, on every thread. For tests and tools.
void SetLocaleForTesting(std::string_view locale, std::string_view timeZone = {});

}  // namespace quorvel::LocaleFormat
