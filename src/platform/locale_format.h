// Locale-aware formatting in the device's locale (from LANG / LC_ALL; the POSIX locale formats as
// en-US would).
//
//   LocaleFormat::GeneralDateTime();          // "12/23/2026 4:30:36 AM" in en-US
//   LocaleFormat::Number(1234.5, 2);          // "1,234.50"
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::LocaleFormat {

// The general date-time form: the locale's short date pattern, a space, its long time pattern
// (without the time-zone field), for the given moment in the local time zone.
std::string GeneralDateTime(std::chrono::system_clock::time_point when);
// The same for now. Cheap to call repeatedly: the text is re-formatted only when the second changes.
std::string GeneralDateTimeNow();

// A number with the locale's grouping and exactly `decimals` fraction digits.
std::string Number(double value, int decimals);

// Parses a floating-point number in the locale's number format (grouping separators, exponent,
// infinity and not-a-number words, surrounding white space); nullopt when the whole text is not one.
std::optional<double> ParseDouble(std::string_view text);

// Milliseconds between 1970-01-01 00:00 in the local time zone and now (UTC), truncated.
long long MillisecondsSinceLocalEpoch();

}  // namespace quorvel::LocaleFormat
