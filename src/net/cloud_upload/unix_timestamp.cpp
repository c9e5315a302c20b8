/*
 * Converts between whole Unix seconds and system_clock time points by way of dtBase. Second counts
 * are clamped before they are added, so extreme input saturates instead of overflowing.
 */
#include "net/cloud_upload/unix_timestamp.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace quorvel::QiNiuTools {

namespace {
// Keeps additions to a point in time inside the clock's range.
constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 / 2;

// The limit is 4611686018 seconds, about 146 years either way, half of what 64-bit nanoseconds can
// hold.
std::int64_t Clamp(std::int64_t seconds) {
  return seconds > kMaxSeconds ? kMaxSeconds : seconds < -kMaxSeconds ? -kMaxSeconds : seconds;
}
}  // namespace

std::int64_t UnixTimestamp::GetUnixTimestamp(std::int64_t secondsAfterNow) {
  return ConvertToTimestamp(std::chrono::system_clock::now() + std::chrono::seconds(Clamp(secondsAfterNow)));
}

std::int64_t UnixTimestamp::ConvertToTimestamp(DateTime dt) {
  // The cast truncates toward zero, so half a second before the epoch gives 0, not -1.
  return std::chrono::duration_cast<std::chrono::seconds>(dt - dtBase).count();
}

UnixTimestamp::DateTime UnixTimestamp::ConvertToDateTime(std::int64_t seconds) {
  return dtBase + std::chrono::seconds(Clamp(seconds));
}

UnixTimestamp::DateTime UnixTimestamp::ConvertToDateTime(std::string_view seconds) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
  // from_chars accepts no leading blank or plus sign, and the end check refuses trailing text such
  // as "12s".
  if (ec != std::errc() || end != seconds.data() + seconds.size() || seconds.empty())
    throw std::invalid_argument("not a 64-bit integer");
  return ConvertToDateTime(value);
}

bool UnixTimestamp::IsContextExpired(std::int64_t expiredAt) {
  if (expiredAt == 0) return false;
  // Something with 23 hours left already counts as expired.
  return expiredAt < GetUnixTimestamp(24 * 3600);
}

}  // namespace quorvel::QiNiuTools
