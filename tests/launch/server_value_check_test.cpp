// Values from the server that would otherwise overflow, overwrite the shell's records or be sent
// back altered: each is refused (or, for sums, saturated) before anything acts on it.
#include "launch/server_value_check.h"

#include <gtest/gtest.h>

#include "launch/res_info.h"
#include "launch/update_data.h"
#include "launch/version_upgrade_manager.h"
#include "support/test_env.h"

namespace quorvel {
namespace {

TEST(ServerValueCheckTest, ListSizesOutsideTheInt64RangeRefuseTheList) {
  test::TestEnv env;
  // The accepted range is 0 to INT64_MAX. 9223372036854775808 is one past it, 18446744073709551615
  // would turn into -1 if merely cast to a signed type, and -0.5e1 is -5 in another notation.
  for (const char* size : {"-1", "1e19", "9223372036854775808", "18446744073709551615", "1e300", "-0.5e1"})
    EXPECT_FALSE(ResInfo::DecodeList(std::string(R"([{"name":"a","size":)") + size + "}]")) << size;
  EXPECT_TRUE(env.logs.Contains("refused a resource list whose entry a has", LogType::Error));
  // The limit itself must come back exactly; a detour through double would round it up to 2^63.
  auto largest = ResInfo::DecodeList(R"([{"name":"a","size":9223372036854775807}])");
  ASSERT_TRUE(largest);
  EXPECT_EQ((*largest)[0].size, INT64_MAX);
  // The local reader drops a byte-order mark; a list from the server reads the same way.
  auto marked = ResInfo::DecodeList("\xEF\xBB\xBF[{\"name\":\"a\",\"size\":1}]");
  ASSERT_TRUE(marked);
  EXPECT_EQ((*marked)[0].name, "a");
}

TEST(ServerValueCheckTest, SumsOfSizesSaturate) {
  // The first two sizes already exceed the range together, and adding 5 afterwards must leave the
  // sum at the limit instead of wrapping.
  std::deque<ResInfo> queue{{"a", "", INT64_MAX}, {"b", "", INT64_MAX}, {"c", "", 5}};
  EXPECT_EQ(ServerValueCheck::TotalSize(queue), INT64_MAX);
  EXPECT_EQ(ServerValueCheck::TotalSize({{"a", "", 2}, {"b", "", 3}}), 5);
}

TEST(ServerValueCheckTest, RepeatedNamesKeepTheirFirstEntry) {
  test::TestEnv env;
  std::vector<ResInfo> list{{"a", "1", 1}, {"b", "2", 2}, {"a", "3", 3}, {"c", "4", 4}, {"b", "5", 5}};
  ServerValueCheck::DropRepeatedNames(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].md5, "1");
  EXPECT_EQ(list[1].md5, "2");
  EXPECT_EQ(list[2].name, "c");
  EXPECT_TRUE(env.logs.Contains("resource list names a again", LogType::Error));
}

TEST(ServerValueCheckTest, EntriesNamedLikeTheShellsRecordsAreUnsafe) {
  // Version.JSON is refused too, because on a file system that ignores letter case it would
  // replace version.json.
  for (const char* name : {"version.json", "serverVersion", "Version.JSON", "version.journal", "pendingUpdate"})
    EXPECT_FALSE(ContentList::IsSafeEntryName(name)) << name;
  EXPECT_TRUE(ContentList::IsSafeEntryName("lessons/version.json"));  // not the list itself
}

TEST(ServerValueCheckTest, UpdateEntriesWithForeignVersionsOrWideTypesAreRefused) {
  test::TestEnv env;
  // 4294967299 is 2^32 + 3 and -4294967296 is -2^32, so cutting them to 32 bits would give an
  // ordinary 3 and 0. The types have to be checked at full width.
  auto reply = UpdateDatas::FromJson(R"({"code":0,"data":[
      {"updateType":3,"version":"2.2.0.1"},
      {"updateType":3,"version":"2.2.0.1/../../x"},
      {"updateType":4294967299,"version":"2.2.0.2"},
      {"updateType":3,"launchType":-4294967296,"version":"2.2.0.3"},
      {"updateType":3,"version":"2..2"}]})");
  ASSERT_TRUE(reply && reply->data);
  // A refused entry keeps its place as an empty value, so each element has to be tested before
  // use.
  ASSERT_EQ(reply->data->size(), 5u);
  EXPECT_TRUE((*reply->data)[0]);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_FALSE((*reply->data)[i]) << i;
  EXPECT_TRUE(env.logs.Contains("refused an update entry", LogType::Error));
}

TEST(ServerValueCheckTest, OnlyWebAddressesAreOpened) {
  for (const char* url : {"http://x/app.apk", "HTTPS://x/"}) EXPECT_TRUE(ServerValueCheck::IsWebUrl(url)) << url;
  for (const char* url : {"file:///etc/passwd", "intent://x#Intent;end", "javascript:alert(1)", "", "http://", "x"})
    EXPECT_FALSE(ServerValueCheck::IsWebUrl(url)) << url;
}

}  // namespace
}  // namespace quorvel
