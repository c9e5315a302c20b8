/*
 * Checks that the compact forms of a resource list lose nothing: checksum keys decide equality as
 * the checksum texts do, and a decoded ResList or ContentList gives back the entries it came from.
 * Where entries must come back, both sides go through EncodeList, so a member that is lost,
 * respelled or attached to the wrong entry shows as differing text. ResourceData plays the local
 * side of a comparison, and NeedUpdate must choose the same files for a ResList as for plain
 * entries.
 */
#include "launch/res_list.h"

#include <gtest/gtest.h>

#include "launch/checksum_key.h"
#include "launch/content_list.h"
#include "launch/resource_data.h"
#include "core/manager_center.h"
#include "product/quorvel_manager_constructor.h"
#include "support/test_env.h"

namespace quorvel {
namespace {

using test::TestEnv;

// Keys decide exactly what comparing the texts ignoring letter case decides.
TEST(ChecksumKeyTest, KeysCompareAsTheTextsDoIgnoringCase) {
  // The texts sit at the edges of a 32-digit hex checksum: 31 and 33 digits, a final g, a space or
  // a two-byte character within 32 bytes, and the characters just outside the digit and letter
  // ranges ('/' before 0, ':' after 9, '@' before A, the backquote before a).
  const char* texts[] = {"0123456789abcdef0123456789ABCDEF", "0123456789ABCDEF0123456789abcdef",
                         "0123456789abcdef0123456789abcdee", "fedcba9876543210fedcba9876543210",
                         "FEDCBA9876543210FEDCBA9876543210", "0123456789abcdef0123456789abcdeg",
                         "0123456789abcdef0123456789abcdeG", "0123456789abcdef0123456789abcde",
                         "0123456789abcdef0123456789abcdef0", "0123456789abcdef 123456789abcdef",
                         "0123456789abcdef\xC3\xA9""23456789abcdef", "", "ab", "AB", "zz", "ZZ",
                         "/0123456789abcdef0123456789abcde", ":0123456789abcdef0123456789abcde",
                         "@0123456789abcdef0123456789abcde", "`0123456789abcdef0123456789abcde"};
  for (const char* a : texts)
    for (const char* b : texts)
      EXPECT_EQ(ChecksumKey::Same(ChecksumKey::Of(a), a, ChecksumKey::Of(b), b), ChecksumKey::SameText(a, b)) << a << " " << b;
  // The first 16 digits fill high and the last 16 fill low, with letter case folded: aAbB in the
  // text becomes aabb in low.
  const ChecksumKey key = ChecksumKey::Of("00112233445566778899aAbBcCdDeEfF");
  EXPECT_TRUE(key.held);
  EXPECT_EQ(key.high, 0x0011223344556677u);
  EXPECT_EQ(key.low, 0x8899aabbccddeeffu);
  EXPECT_FALSE(ChecksumKey::Of("0123456789abcdef0123456789abcdeg").held);
}

// A decoded list gives back each entry as it came, whatever the checksum's spelling, and compares
// as the entries themselves do.
TEST(ResListTest, EntriesComeBackAsGivenAndCompareAsEntriesDo) {
  const std::vector<ResInfo> server{{"lower", "0123456789abcdef0123456789abcdef", 1},
                                    {"upper", "0123456789ABCDEF0123456789ABCDEF", 2, std::string(64, 'a')},
                                    {"mixed", "0123456789abcdef0123456789ABCDEF", 3},
                                    {"digits", "01234567890123456789012345678901", 4},
                                    {"text", "not-an-md5", 5},
                                    {"empty", "", 6},
                                    {"new", "0123456789abcdef0123456789abcdef", 7}};
  ResList list;
  ASSERT_TRUE(list.Decode(R"([{"md5":"x","name":"first"}])"));
  ASSERT_TRUE(list.Decode(ResInfo::EncodeList(server)));  // memory of the first decode reused
  ASSERT_EQ(list.size(), server.size());
  for (std::size_t i = 0; i < server.size(); ++i) {
    const ResInfo got = list.Info(i);
    EXPECT_EQ(ResInfo::EncodeList({got}), ResInfo::EncodeList({server[i]})) << i;
  }
  // A name that is not a string refuses the whole list, and the refusal also empties what the
  // earlier Decode left, so no stale entries remain.
  EXPECT_FALSE(list.Decode("[{\"name\":1}]"));
  EXPECT_TRUE(list.empty());

  ResourceData local;
  // Against the server's list, "lower", "upper" and "text" differ only in letter case and "digits"
  // is equal, so none of them is due. "mixed" differs in its last digit, "empty" compares "" with
  // "x", and "new" has no local entry. The differing sizes do not count.
  local.SetResourceDatas(std::vector<ResInfo>{{"lower", "0123456789ABCDEF0123456789ABCDEF", 1},
                                              {"upper", "0123456789abcdef0123456789abcdef", 1},
                                              {"mixed", "0123456789abcdef0123456789abcdee", 1},
                                              {"digits", "01234567890123456789012345678901", 1},
                                              {"text", "NOT-AN-MD5", 1},
                                              {"empty", "x", 1}});
  ASSERT_TRUE(list.Decode(ResInfo::EncodeList(server)));
  std::vector<std::string> byPosition, byEntry;
  // This overload yields positions in the ResList rather than entries, so they mean something only
  // until that list is decoded again.
  for (std::uint32_t at : local.NeedUpdate(list)) byPosition.push_back(list.Info(at).name);
  for (const ResInfo& e : local.NeedUpdate(server)) byEntry.push_back(e.name);
  EXPECT_EQ(byPosition, (std::vector<std::string>{"mixed", "empty", "new"}));
  EXPECT_EQ(byPosition, byEntry);
}

// The index holds each name's checksum key: a recorded file's new checksum is what the next
// comparison sees.
TEST(ResListTest, ARecordedChecksumIsWhatTheNextComparisonSees) {
  TestEnv env;
  env.WriteConfig(R"({"version":"2.2.0"})");
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  const std::string before(32, 'a'), after(32, 'b');
  ResourceData local;
  local.SetResourceDatas(std::vector<ResInfo>{{"a.png", before, 1}});
  ResList server;
  ASSERT_TRUE(server.Decode(ResInfo::EncodeList({{"a.png", after, 1}})));
  EXPECT_EQ(local.NeedUpdate(server).size(), 1u);
  // If Update changed the entry but left the old key in the index, the next comparison would still
  // queue a.png.
  local.Update({"a.png", after, 1});
  EXPECT_TRUE(local.NeedUpdate(server).empty());
  // Now the other way round: a stale key would match the checksum recorded first and hide this
  // change.
  ASSERT_TRUE(server.Decode(ResInfo::EncodeList({{"a.png", before, 1}})));
  EXPECT_EQ(local.NeedUpdate(server).size(), 1u);
}

// The launcher's list: decoded or checked, a name given again keeps its first entry, and a
// selection copies its entries out as they came (checksum spelling, sha256, texts in any order).
TEST(ResListTest, AContentListSelectionComesBackAsGivenWithoutRepeatedNames) {
  TestEnv env;
  const std::vector<ResInfo> expected{{"a/upper", "0123456789ABCDEF0123456789ABCDEF", 2, std::string(64, 'b')},
                                      {"b/mixed", "0123456789abcdef0123456789ABCDEF", 3},
                                      {"c/text", "not-an-md5", 5}};
  // The repeated a/upper comes third here and second in the entries given to Check. Dropping it
  // leaves sizes 2 + 3 + 5 = 10; keeping it would give 19.
  const std::string text = R"([{"md5":"0123456789ABCDEF0123456789ABCDEF","size":2,"sha256":")" + std::string(64, 'b') +
                           R"(","name":"a/upper"},{"name":"b/mixed","md5":"0123456789abcdef0123456789ABCDEF","size":3},)"
                           R"({"name":"a/upper","md5":"00","size":9},{"size":5,"md5":"not-an-md5","name":"c/text"}])";
  std::vector<ResInfo> given = expected;
  given.insert(given.begin() + 1, ResInfo{"a/upper", "00", 9});
  for (const std::optional<ContentList>& list : {ContentList::Decode(text), ContentList::Check(given)}) {
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(ResInfo::EncodeList(list->entries()), ResInfo::EncodeList(expected));
    EXPECT_EQ(list->TotalSize(), 10);
    // A selection follows the order of the positions given, not that of the list: {2, 0} yields
    // c/text, then a/upper.
    const ContentList picked = list->Select({2, 0});
    EXPECT_EQ(ResInfo::EncodeList(picked.entries()), ResInfo::EncodeList({expected[2], expected[0]}));
  }
  EXPECT_TRUE(env.logs.Contains("resource list names a/upper again", LogType::Error));
}

// Patches live beside the entries: each must stay with its own entry when entries are dropped
// (a name given again), copied into a selection, or given as ResInfo, and an entry without any
// must not pick up a neighbour's.
TEST(ResListTest, PatchesStayWithTheirEntryThroughChecksAndSelections) {
  TestEnv env;
  const std::string from(32, 'a'), md5(32, 'b');
  // Different names and sizes make a swapped patch visible. Each is smaller than the file carrying
  // it (5 of 9, 4 of 6), because a ContentList does not use a patch that is no smaller than its
  // file.
  const ResPatch first{from, "p/1.patch", 4, md5}, repeated{from, "p/2.patch", 5, md5};
  auto patches = [&](const ResPatch& p) {
    return R"(,"patches":[{"from":")" + p.from + R"(","name":")" + p.name + R"(","size":)" + std::to_string(p.size) +
           R"(,"md5":")" + p.md5 + R"("}])";
  };
  const std::string text = R"([{"name":"x","md5":")" + md5 + R"(","size":9)" + patches(repeated) + R"(},)" +
                           R"({"name":"y","md5":")" + md5 + R"(","size":8},{"name":"x","md5":"00","size":7},)" +
                           R"({"name":"z","md5":")" + md5 + R"(","size":6)" + patches(first) + "}]";
  const std::vector<ResInfo> expected{{"x", md5, 9, "", {repeated}}, {"y", md5, 8}, {"z", md5, 6, "", {first}}};
  std::vector<ResInfo> given = expected;
  // Unlike in the text, the entry to be dropped has a patch of its own. It stands between y, which
  // has none, and z, so a patch left behind or shifted by one position would surface at a
  // neighbour.
  given.insert(given.begin() + 2, ResInfo{"x", "00", 7, "", {first}});
  for (const std::optional<ContentList>& list : {ContentList::Decode(text), ContentList::Check(given)}) {
    ASSERT_TRUE(list);
    EXPECT_EQ(ResInfo::EncodeList(list->entries()), ResInfo::EncodeList(expected));
    EXPECT_EQ(ResInfo::EncodeList(list->Select({2, 1}).entries()), ResInfo::EncodeList({expected[2], expected[1]}));
    EXPECT_TRUE(list->list().Patches(1).empty());
  }
}

}  // namespace
}  // namespace quorvel
