// UnixTimestamp: Unix time in whole seconds, and conversions between it and points in time.
//
//   std::int64_t inAnHour = UnixTimestamp::GetUnixTimestamp(3600);
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace quorvel::QiNiuTools {

class UnixTimestamp {
 public:
  using DateTime = std::chrono::system_clock::time_point;
  // The Unix epoch; a point in time, so it is the same moment in every time zone.
  static constexpr DateTime dtBase{};
  static constexpr std::int64_t TICK_BASE = 10000000;  // ticks of 100 ns per second

  // The Unix time `secondsAfterNow` seconds from now (truncated to whole seconds).
  [[nodiscard]] static std::int64_t GetUnixTimestamp(std::int64_t secondsAfterNow);
  [[nodiscard]] static std::int64_t ConvertToTimestamp(DateTime dt);
  [[nodiscard]] static DateTime ConvertToDateTime(std::int64_t seconds);
  // std::invalid_argument when the text is not a 64-bit integer.
  [[nodiscard]] static DateTime ConvertToDateTime(std::string_view seconds);
  // False for 0; otherwise whether `expiredAt` comes before one day from now.
  [[nodiscard]] static bool IsContextExpired(std::int64_t expiredAt);
};

}  // namespace quorvel::QiNiuTools
