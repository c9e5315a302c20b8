/*
 * Checks the asset map, which tells which bundle holds an asset and which other bundles that
 * bundle needs, and the loader that fills it from a resourceinfo file. JSON text becomes an
 * RAssetMapData, Init hands that to an RAssetMap, and lookups then run against two lists, one of
 * bundles and one of assets. Entries are held by shared pointer, so two data objects can refer to
 * the same ones. The loader tests use the map registered in ManagerCenter; the config file is
 * written before the registry starts, as its version names the download folder.
 */
#include "content/r_asset_map.h"

#include <gtest/gtest.h>

#include "content/r_asset_map_loader.h"
#include "core/manager_center.h"
#include "product/quorvel_manager_constructor.h"
#include "hotfix/method_manager.h"
#include "logging/log_utils.h"
#include "support/test_env.h"

namespace quorvel {
namespace {

using test::TestEnv;

// The numbers travel in resourceinfo files built elsewhere: the order must never shift.
static_assert(static_cast<int>(BundleType::levelscene) == 18 && static_cast<int>(BundleType::levelmap) == 25 &&
              static_cast<int>(BundleType::animbegin) == 32 && static_cast<int>(BundleType::animend) == 39 &&
              static_cast<int>(BundleType::gameui) == 48 && static_cast<int>(BundleType::airoomui) == 53 &&
              kBundleTypeCount == 55);

// A type's name counts only at the start of the bundle name and directly followed by "_"; anything
// else falls back to shared. So "levelscene_common" is levelscene, while "levelscene3_forest"
// fails that test at the "3" and is matched by levelscene3.
TEST(AssetMapEntryTest, TheCategoryIsTheFirstNameFollowedByAnUnderscore) {
  const struct {
    const char* bundle;
    BundleType type;
  } cases[] = {
      {"levelscene3_forest", BundleType::levelscene3},
      {"levelscene3", BundleType::shared},  // no "_" after the name
      {"levelscene_common", BundleType::levelscene},
      {"audiobglevel1_a", BundleType::audiobglevel1},  // audiobglevel is tried first but needs its "_"
      {"animend6_x", BundleType::animend6},
      {"gameui_", BundleType::gameui},
      {"airoomui_x", BundleType::airoomui},
      {"MAX_x", BundleType::MAX},
      {"GameUI_x", BundleType::shared},  // letter case counts
      {"x_gameui_y", BundleType::shared},
      {"", BundleType::shared},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AssetMapEntry::GetBundleType(c.bundle), c.type) << c.bundle;
    EXPECT_EQ(AssetMapEntry("asset", c.bundle).bundelType, c.type) << c.bundle;
  }
  EXPECT_EQ(BundleTypeName(BundleType::audiobgstart), "audiobgstart");
  // 55 equals kBundleTypeCount, so no name belongs to it; the lookup answers an empty string
  // instead of reading past its names.
  EXPECT_EQ(BundleTypeName(static_cast<BundleType>(55)), "");
}

// Two bundles, one asset listed twice (the first entry wins) and bundles appearing out of order.
constexpr std::string_view kResourceInfo =
    R"({"maniFestList":[)"
    R"({"bundleBuildPath":"out/a","bundleName":"gameui_a","Dependencies":["shared_b"],"extra":1},)"
    R"({"bundleBuildPath":"out/b","bundleName":"shared_b","Dependencies":[]},)"
    R"({"bundleBuildPath":"out/second","bundleName":"gameui_a","Dependencies":[]}],)"
    R"("assetEntryList":[)"
    R"({"bundleName":"gameui_a","assetName":"A.prefab","bundelType":48},)"
    R"({"bundleName":"shared_b","assetName":"B.png","bundelType":0},)"
    R"({"bundleName":"gameui_c","assetName":"A.prefab","bundelType":48},)"
    R"({"bundleName":"gameui_a","assetName":"A2.prefab","bundelType":48},)"
    R"({"bundleName":"gameui_c","assetName":"C.prefab","bundelType":48}],)"
    R"("methodName":"Quorvel","unknown":[1,2]})";

RAssetMap MapOf(std::string_view json) {
  RAssetMap map;
  map.Init(*RAssetMapData::FromJson(json));
  return map;
}

TEST(RAssetMapTest, LookupsTakeTheFirstEntryAndListBundlesOnce) {
  RAssetMap map = MapOf(kResourceInfo);
  EXPECT_EQ(map.GetBundelName("A.prefab"), "gameui_a");
  EXPECT_EQ(map.GetBundelName("a.prefab"), "");
  EXPECT_EQ(map.GetBundleBuildPath("gameui_a"), "out/a");
  EXPECT_EQ(map.GetBundleBuildPath("missing"), "");
  // The names come from the asset list, in order of first appearance: gameui_c has no manifest
  // entry and is still listed.
  EXPECT_EQ(map.GetAllBundleName(), (std::vector<std::string>{"gameui_a", "shared_b", "gameui_c"}));
  EXPECT_EQ(map.GetBundleByType(BundleType::gameui), (std::vector<std::string>{"gameui_a", "gameui_c"}));
  EXPECT_TRUE(map.GetBundleByType(BundleType::levelui).empty());

  // An unknown bundle gives null here, not an empty list, so callers must test the pointer; the
  // name and path lookups answer an empty string instead.
  EXPECT_EQ(map.GetAllDependencies("missing"), nullptr);
  std::vector<std::string>* dependencies = map.GetAllDependencies("gameui_a");
  ASSERT_NE(dependencies, nullptr);
  EXPECT_EQ(*dependencies, std::vector<std::string>{"shared_b"});
  dependencies->push_back("shared_z");  // the map's own list
  EXPECT_EQ(map.GetAllDependencies("gameui_a")->size(), 2u);

  // Clear drops both lists and the method name. The dependencies pointer refers to a list inside
  // the map, so it must not be used after this.
  map.Clear();
  EXPECT_EQ(map.ToString(), R"({"maniFestList":[],"assetEntryList":[],"methodName":""})");
  EXPECT_EQ(map.GetBundelName("A.prefab"), "");
  EXPECT_TRUE(map.GetAllBundleName().empty());
}

// A second entry for a known asset rewrites the bundle name in place and leaves position and type
// alone. A.prefab got type 48 from gameui_a and keeps it after moving to levelui_b, while B.png,
// new in that same bundle, gets 52. A null entry is ignored.
TEST(RAssetMapTest, AddingAnAssetAgainMovesItButKeepsItsType) {
  RAssetMap map;
  map.AddAssetEntry(std::make_shared<AssetMapEntry>("A.prefab", "gameui_a"));
  map.UpdateAssetEntry(std::make_shared<AssetMapEntry>("A.prefab", "levelui_b"));
  map.AddAssetEntry(std::make_shared<AssetMapEntry>("B.png", "levelui_b"));
  map.AddAssetEntry(nullptr);
  map.SetMethodName("Quorvel");
  EXPECT_EQ(map.ToString(), R"({"maniFestList":[],"assetEntryList":[)"
                            R"({"bundleName":"levelui_b","assetName":"A.prefab","bundelType":48},)"
                            R"({"bundleName":"levelui_b","assetName":"B.png","bundelType":52}],"methodName":"Quorvel"})");
  // The moved asset still counts as gameui.
  EXPECT_EQ(map.GetBundleByType(BundleType::gameui), std::vector<std::string>{"levelui_b"});
}

// A bundle already known is kept as it is: gameui_old keeps the path "first" and its empty
// dependency list, though the manifest gives it shared_fonts. New bundles list their direct
// dependencies first, then those reached through them, each once and never the bundle itself. For
// gameui_lobby that is gameui_old and shared_ui, then shared_fonts through gameui_old; shared_ui
// leads back to gameui_lobby, which is skipped.
TEST(RAssetMapTest, AManifestAddsEachNewBundleWithAllItsDependencies) {
  TestEnv env;
  LogUtils::showLogFlag = true;
  RAssetMap map;
  map.UpdateMainFestEntry(std::make_shared<PlatFormManiFestEntry>("gameui_old", "first"));
  map.UpdateMainFestEntry(std::make_shared<PlatFormManiFestEntry>("gameui_old", "ignored"));
  map.AddManiFestEntry(nullptr, "x");

  BundleManifest manifest;
  manifest.AddBundle("shared_fonts", {});
  manifest.AddBundle("gameui_old", {"shared_fonts"});
  manifest.AddBundle("gameui_lobby", {"gameui_old", "shared_ui"});
  manifest.AddBundle("shared_ui", {"shared_fonts", "gameui_lobby"});  // a cycle ends at the bundle itself
  map.AddManiFestEntry(&manifest, "out/Android");

  EXPECT_EQ(map.ToString(),
            R"({"maniFestList":[{"bundleBuildPath":"first","bundleName":"gameui_old","Dependencies":[]},)"
            R"({"bundleBuildPath":"out/Android","bundleName":"shared_fonts","Dependencies":[]},)"
            R"({"bundleBuildPath":"out/Android","bundleName":"gameui_lobby","Dependencies":["gameui_old","shared_ui","shared_fonts"]},)"
            R"({"bundleBuildPath":"out/Android","bundleName":"shared_ui","Dependencies":["shared_fonts","gameui_lobby","gameui_old"]}],)"
            R"("assetEntryList":[],"methodName":""})");
  EXPECT_TRUE(env.logs.Contains("AddManiFestEntry = gameui_lobby  out/Android", LogType::Log));
  EXPECT_EQ(env.logs.Count(LogType::Log, "AddManiFestEntry = "), 4) << "the kept bundle is logged too";
}

TEST(RAssetMapDataTest, ReadsAndWritesTheResourceInfoForm) {
  std::optional<RAssetMapData> data = RAssetMapData::FromJson(kResourceInfo);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->maniFestList.size(), 3u);
  EXPECT_EQ(data->methodName, "Quorvel");
  // Unknown keys are dropped; everything else comes back in field order.
  std::string expected(kResourceInfo);
  // The counts are the lengths of the erased text, comma included: 10 characters here and 16 in
  // the next line. They must change together with kResourceInfo.
  expected.erase(expected.find(R"(,"extra":1)"), 10);
  expected.erase(expected.find(R"(,"unknown":[1,2])"), 16);
  EXPECT_EQ(data->ToJson(), expected);

  // A JSON null is a valid document without data, so it gives an empty optional and no exception.
  EXPECT_FALSE(RAssetMapData::FromJson(" null "));
  // A null list reads as an empty one, and an entry without fields gets empty strings and type 0.
  auto empty = RAssetMapData::FromJson(R"({"maniFestList":null,"assetEntryList":[{}]})");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->ToJson(), R"({"maniFestList":[],"assetEntryList":[{"bundleName":"","assetName":"","bundelType":0}],"methodName":""})");

  // Wrong shapes throw rather than being converted: "48" as text is no number, null is refused as
  // a list element though accepted as the list, and 4294967296 is 2 to the 32nd, which cut to 32
  // bits would silently become 0.
  for (const char* bad : {"", "{", "[]", "5", R"({"maniFestList":{}})", R"({"methodName":3})",
                          R"({"maniFestList":[null]})", R"({"maniFestList":[{"Dependencies":[1]}]})",
                          R"({"assetEntryList":[{"bundelType":"48"}]})", R"({"assetEntryList":[{"bundelType":4294967296}]})"})
    EXPECT_THROW((void)RAssetMapData::FromJson(bad), std::runtime_error) << bad;
}

TEST(RAssetMapDataTest, ACopyHasItsOwnListsOfTheSameEntries) {
  RAssetMapData original = *RAssetMapData::FromJson(kResourceInfo);
  RAssetMapData copy(original);
  copy.assetEntryList.clear();
  EXPECT_EQ(original.assetEntryList.size(), 5u);
  // ClearBuildPath writes through the shared entries, so calling it on the copy blanks the
  // original's paths too; only the lists are separate.
  copy.ClearBuildPath();
  EXPECT_EQ(original.maniFestList[0]->bundleBuildPath, "");  // the same entry object
  EXPECT_EQ(copy.maniFestList[0], original.maniFestList[0]);
}

TEST(RAssetMapLoaderTest, ReadsTheFileIntoTheRegisteredMap) {
  TestEnv env;
  env.WriteConfig(R"({"version":"2.2.0"})");
  env.WriteFile(env.packaged.Path("Quorvel/Android/resourceinfo"), kResourceInfo);
  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  RAssetMap* registered = ManagerCenter::Singleton().Get<RAssetMap>();
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(RAssetMap::Singleton(), registered);

  RAssetMapLoader::Deserialize(MethodManager::GetResPath("resourceinfo"));
  EXPECT_EQ(registered->GetBundelName("B.png"), "shared_b");

  // A downloaded map wins over the packaged one.
  env.WriteFile(env.storage.Path("archive/Quorvel/2.2.0/resourceinfo"), R"({"methodName":"new"})");
  // The path has to be asked for again, as the earlier answer named the packaged file. Loading
  // replaces the whole map rather than merging: the new file lists no assets, so B.png is no
  // longer found.
  RAssetMapLoader::Deserialize(MethodManager::GetResPath("resourceinfo"));
  EXPECT_EQ(registered->assetMapData.methodName, "new");
  EXPECT_EQ(registered->GetBundelName("B.png"), "");
}

TEST(RAssetMapLoaderTest, ABadFileIsLoggedAndNeverStopsTheStart) {
  const struct {
    const char* content;  // null: no file at all
    const char* logged;   // null: nothing is logged
    LogType type;
    bool emptied;
  } cases[] = {
      {nullptr, nullptr, LogType::Log, false},
      {"", nullptr, LogType::Log, false},
      {"null", "Deserialize resourceinfo Error! path is", LogType::Error, true},
      {"{\"maniFestList\":", "resourceinfo:", LogType::Exception, false},
      {"[1]", "resourceinfo: the document is not an object", LogType::Exception, false},
  };
  for (const auto& c : cases) {
    TestEnv env;
    const std::string path = env.storage.Path("resourceinfo");
    if (c.content) env.WriteFile(path, c.content);
    RAssetMap::Singleton()->Init(*RAssetMapData::FromJson(kResourceInfo));  // registers a map: none was
    env.logs.Clear();

    RAssetMapLoader::Deserialize(path);
    if (c.logged) {
      EXPECT_EQ(env.logs.Count(c.type, c.logged), 1) << c.content;
      if (c.type == LogType::Error) {
        EXPECT_TRUE(env.logs.Contains(std::string(c.logged) + path)) << "the path follows directly";
      }
    } else {
      EXPECT_TRUE(env.logs.entries().empty()) << (c.content ? c.content : "no file");
    }
    // Only the "null" document empties the map; a missing, empty or malformed file leaves the
    // earlier entries, so B.png is still found in shared_b.
    EXPECT_EQ(RAssetMap::Singleton()->GetBundelName("B.png"), c.emptied ? "" : "shared_b") << c.content;
  }
}

}  // namespace
}  // namespace quorvel
