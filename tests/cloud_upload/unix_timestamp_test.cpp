/*
 * Checks the conversions between Unix seconds and date values, and the expiry test, which treats a
 * context as expired a day ahead of its deadline.
 */
#include "net/cloud_upload/unix_timestamp.h"

#include <gtest/gtest.h>

namespace quorvel::QiNiuTools {
namespace {

TEST(CloudUnixTimestamp, ContextExpiresWithinADay) {
  // With 23 hours left a context already counts as expired, with 25 it does not; zero means no
  // deadline.
  struct Case {
    std::int64_t expiredAt;
    bool expired;
  } cases[] = {
      {0, false},  // not set
      {UnixTimestamp::GetUnixTimestamp(23 * 3600), true},
      {UnixTimestamp::GetUnixTimestamp(25 * 3600), false},
      {UnixTimestamp::GetUnixTimestamp(-60), true},
  };
  for (const Case& c : cases) EXPECT_EQ(UnixTimestamp::IsContextExpired(c.expiredAt), c.expired) << c.expiredAt;
}

TEST(CloudUnixTimestamp, ConvertsBothWays) {
  EXPECT_EQ(UnixTimestamp::ConvertToTimestamp(UnixTimestamp::ConvertToDateTime(1234567890)), 1234567890);
  EXPECT_EQ(UnixTimestamp::ConvertToTimestamp(UnixTimestamp::ConvertToDateTime("1234567890")), 1234567890);
  EXPECT_EQ(UnixTimestamp::ConvertToTimestamp(UnixTimestamp::dtBase), 0);
  // Empty, trailing letter, fraction, and twenty digits, which overflow 64 bits.
  for (const char* bad : {"", "12x", "1.5", "99999999999999999999"})
    EXPECT_THROW((void)UnixTimestamp::ConvertToDateTime(std::string_view(bad)), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace quorvel::QiNiuTools
