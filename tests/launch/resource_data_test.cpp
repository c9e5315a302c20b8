#include "launch/resource_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/manager_center.h"
#include "launch/content_list.h"
#include "product/quorvel_manager_constructor.h"
#include "logging/log_utils.h"
#include "support/test_env.h"

namespace quorvel {
namespace {

using test::TestEnv;

TEST(ResInfoTest, ListsDecodeAndEncodeInFieldOrder) {
  auto list = ResInfo::DecodeList(R"([{"size":3,"md5":"ab","name":"a/b.png","extra":true},{"name":"c"}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].name, "a/b.png");
  EXPECT_EQ((*list)[0].size, 3);
  EXPECT_EQ((*list)[1].md5, "");
  EXPECT_EQ(ResInfo::EncodeList(*list), R"([{"name":"a/b.png","md5":"ab","size":3},{"name":"c","md5":"","size":0}])");
  for (const char* bad : {"", "{}", "[1]", R"([{"name":5}])", "[{"}) EXPECT_FALSE(ResInfo::DecodeList(bad)) << bad;
  EXPECT_EQ((ResInfo{"n", "m", 7}).ToString(), "n\r\nm\r\n7");
}

// The list decoder reads member by member without a document tree; it must still refuse every text
// a full JSON parse refuses, and read what it accepts the way the tree did.
TEST(ResInfoTest, DecodingAcceptsExactlyWellFormedListsOfObjects) {
  for (const char* bad : {"[{}] x", "[{}]]", "[{},]", "null", "[{\"name\":\"a\"},2]",
                          "[{\"x\":[1,2,}]}]",       // malformed inside a value nobody reads
                          "[{\"x\":{\"a\":tru}}]", "[{\"x\":01}]", "[{\"x\":\"\\q\"}]", "[{\"x\":\"a\x01\"}]",
                          "[{\"name\":\"\xff\"}]",  // not UTF-8
                          "[{\"size\":true}]", "[{\"md5\":[]}]", "[{\"name\":\"a\",\"name\":5}]"})
    EXPECT_FALSE(ResInfo::DecodeList(bad)) << bad;

  auto list = ResInfo::DecodeList(R"( [ {"na\u006de":"\ud83d\ude00\t","x":{"deep":[[{}],null,1e5]}},
      {"name":"a","name":"b","md5":null,"size":3.7}, {"size":1.0} ] )");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0].name, "\xF0\x9F\x98\x80\t");  // escaped key and value
  EXPECT_EQ((*list)[1].name, "b");                     // the last duplicate wins
  EXPECT_EQ((*list)[1].size, 3);                       // fractions truncated
  EXPECT_EQ((*list)[2].size, 1);
}

// Patches are an optional member: a list with them reads and writes back byte for byte, and one
// that is not what a publisher writes is dropped with the entry kept (the file then comes whole).
TEST(ResInfoTest, PatchesReadAndWriteAsTheyStandAndAnUnreadableMemberIsDropped) {
  const std::string md5(32, 'a'), from(32, 'B');
  const std::string withPatches = R"([{"name":"m.bin","md5":")" + md5 + R"(","size":900,"patches":[{"from":")" + from +
                                  R"(","name":"patches/1.patch","size":40,"md5":")" + md5 + R"(","sha256":")" +
                                  std::string(64, 'c') + R"("},{"from":")" + from + R"(","name":"patches/2.patch","size":50,"md5":")" + md5 +
                                  R"(","decrypted":true}]}])";
  auto list = ResInfo::DecodeList(withPatches);
  ASSERT_TRUE(list);
  ASSERT_EQ((*list)[0].patches.size(), 2u);
  EXPECT_EQ((*list)[0].patches[1], (ResPatch{from, "patches/2.patch", 50, md5, "", true}));
  EXPECT_EQ(ResInfo::EncodeList(*list), withPatches);

  auto patch = [&](const std::string& members) { return R"({"from":")" + from + R"(","name":"p","md5":")" + md5 + "\"," + members + "}"; };
  std::string tooMany = "[";
  for (int i = 0; i < 17; ++i) tooMany += std::string(i ? "," : "") + patch(R"("size":1)");
  tooMany += "]";
  for (const std::string& bad : {std::string(R"({"a":1})"), std::string("[1]"), tooMany, "[" + patch(R"("size":-1)") + "]",
                                 "[" + patch(R"("size":"1")") + "]", "[" + patch(R"("size":1,"decrypted":"yes")") + "]",
                                 R"([{"from":"xyz","name":"p","size":1,"md5":")" + md5 + R"("}])",
                                 "[" + patch(R"("size":1,"sha256":"00")") + "]"}) {
    auto read = ResInfo::DecodeList(R"([{"name":"m.bin","size":900,"patches":)" + bad + "}]");
    ASSERT_TRUE(read) << bad;
    EXPECT_EQ((*read)[0].size, 900) << bad;
    EXPECT_TRUE((*read)[0].patches.empty()) << bad;
  }
  // Where names are checked: a patch outside the list's folder, or no smaller than its file, is not used.
  auto checked = ContentList::Decode(R"([{"name":"m.bin","size":900,"patches":[)" + patch(R"("size":900)") + "," +
                                     patch(R"("size":1)") + "," +
                                     R"({"from":")" + from + R"(","name":"../up","md5":")" + md5 + R"(","size":1}]}])");
  ASSERT_TRUE(checked);
  ASSERT_EQ(checked->entries()[0].patches.size(), 1u);
  EXPECT_EQ(checked->entries()[0].patches[0].size, 1);
}

TEST(ResourceDataTest, ComparisonQueuesNewAndChangedFilesInServerOrder) {
  ResourceData local;
  local.SetResourceDatas(std::vector<ResInfo>{{"same.png", "abcdef", 1}, {"changed.png", "111", 1},
                                              {"local-only.png", "x", 1}, {"Case.png", "c", 1}});
  const std::vector<ResInfo> server{{"new.png", "9", 1},      {"same.png", "ABCDEF", 99},  // case and size ignored
                                    {"changed.png", "222", 1}, {"case.png", "c", 1}};      // name case counts
  std::deque<ResInfo> queue = local.NeedUpdate(server);
  std::vector<std::string> names;
  for (const auto& e : queue) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"new.png", "changed.png", "case.png"}));

  ResourceData absent;
  EXPECT_THROW(absent.NeedUpdate(server), std::logic_error);
}

TEST(ResourceDataTest, TheFirstEntryOfANameCountsAndAppendedEntriesAreFound) {
  TestEnv env;
  env.WriteConfig(R"({"version":"2.2.0"})");
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  ResourceData local;
  local.SetResourceDatas(std::vector<ResInfo>{{"dup", "1", 1}, {"dup", "2", 1}});
  EXPECT_EQ(local.NeedUpdate({{"dup", "2", 1}}).size(), 1u);  // compared with the first "dup" only
  local.Update({"dup", "2", 1});
  EXPECT_EQ((*local.ResourceDatas())[0].md5, "2");
  EXPECT_TRUE(local.NeedUpdate({{"dup", "2", 1}}).empty());

  // Enough appends to outgrow the index several times over.
  std::vector<ResInfo> server;
  for (int i = 0; i < 100; ++i) server.push_back({"f" + std::to_string(i), "m", 1});
  for (const ResInfo& entry : server) local.Update(entry);
  EXPECT_TRUE(local.NeedUpdate(server).empty());
  EXPECT_EQ(local.ResourceDatas()->size(), 102u);
}

TEST(ResourceDataTest, LoadsTheDownloadedCopyFirstAndSavesAfterEveryUpdate) {
  TestEnv env;
  env.WriteConfig(R"({"version":"2.2.0"})");
  env.WriteFile(env.packaged.Path("Quorvel/Android/version.json"), R"([{"name":"a","md5":"1","size":1}])");
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());

  ResourceData data;
  data.Load("Quorvel");
  ASSERT_TRUE(data.ResourceDatas());
  EXPECT_EQ(data.ResourceDatas()->size(), 1u);  // the packaged copy

  data.Update({"a", "2", 5});
  data.Update({"b/c.png", "3", 6, "", {ResPatch{std::string(32, '1'), "p", 1, std::string(32, '2')}}});  // recorded without it
  data.Commit();
  {
    ResourceData reloaded;  // the journal beside the packaged copy's stand-in already counts
    reloaded.Load("Quorvel");
    ASSERT_TRUE(reloaded.ResourceDatas());
    EXPECT_EQ(ResInfo::EncodeList(*reloaded.ResourceDatas()),
              R"([{"name":"a","md5":"2","size":5},{"name":"b/c.png","md5":"3","size":6}])");
  }
  // Loading folded the journal into version.json, in the list's own form.
  const std::string saved = env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/version.json"));
  EXPECT_EQ(saved, R"([{"name":"a","md5":"2","size":5},{"name":"b/c.png","md5":"3","size":6}])");
  EXPECT_FALSE(std::filesystem::exists(env.storage.Path("archive/Quorvel/2.2.0/version.journal")));

  ResourceData reloaded;  // the downloaded copy now shadows the packaged one
  reloaded.Load("Quorvel");
  EXPECT_EQ(reloaded.ResourceDatas()->size(), 2u);
}

// The journal's lines count only whole and unchanged: a torn last line or one whose checksum fails
// is dropped (that file is fetched again), the rest is folded into version.json at load.
TEST(ResourceDataTest, TornOrDamagedJournalLinesAreIgnored) {
  TestEnv env;
  env.WriteConfig(R"({"version":"2.2.0"})");
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  env.WriteFile(folder + "version.json", R"([{"name":"a","md5":"1","size":1}])");
  std::string damaged = ResourceData::JournalLine({"c", "3", 3});
  damaged[damaged.find("\"3\"") + 1] = '9';
  const std::string torn = ResourceData::JournalLine({"d", "4", 4});
  env.WriteFile(folder + "version.journal", ResourceData::JournalLine({"a", "2", 2}) + ResourceData::JournalLine({"b", "5", 5}) +
                                                damaged + torn.substr(0, torn.size() - 3));
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  ResourceData data;
  data.Load("Quorvel");
  ASSERT_TRUE(data.ResourceDatas());
  const std::string expected = R"([{"name":"a","md5":"2","size":2},{"name":"b","md5":"5","size":5}])";
  EXPECT_EQ(ResInfo::EncodeList(*data.ResourceDatas()), expected);
  EXPECT_EQ(env.ReadFile(folder + "version.json"), expected);
  EXPECT_FALSE(std::filesystem::exists(folder + "version.journal"));
}

TEST(ResourceDataTest, AnUnreadableListIsAbsentAndLogged) {
  TestEnv env;
  LogUtils::showLogFlag = true;
  env.WriteConfig(R"({"version":"2.2.0"})");
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  LogUtils::showLogFlag = true;
  ResourceData data;
  data.Load("Quorvel");
  EXPECT_FALSE(data.ResourceDatas());
  EXPECT_TRUE(env.logs.Contains("Load version file error!", LogType::Log));
}

}  // namespace
}  // namespace quorvel
