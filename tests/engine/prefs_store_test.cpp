/*
 * Writes texts through a PrefsStore and reads them back both from the JSON file and through new
 * instances on the same folder. Each change must reach the file before the call returns, since the
 * file is checked straight after it. The other tests cover a file that cannot be used and a folder
 * that cannot be made.
 */
#include "engine/services/prefs_store.h"

#include <gtest/gtest.h>

#include "platform/fs/file_system.h"
#include "platform/json/json.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// The file must be a JSON object of exactly the store's texts after every change.
void ExpectFileHolds(const TempFolder& tmp, const std::string& folder,
                     const std::vector<std::pair<std::string, std::string>>& expected) {
  const auto doc = JsonValue::Parse(tmp.ReadFile(folder + "/prefs.json"));
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(doc && doc->isObject());
  // Equal sizes together with each expected key found rule out extra entries.
  EXPECT_EQ(doc->size(), expected.size());
  for (const auto& [key, value] : expected) EXPECT_EQ(doc->GetString(key), value) << key;
  EXPECT_EQ(tmp.List(folder), std::vector<std::string>{"prefs.json"});  // no temp file left
}

TEST(PrefsStoreTest, PersistsAcrossInstances) {
  TempFolder tmp;
  const std::string folder = "data/store";  // missing: made on the first change
  // A text that is itself JSON, with quotes and non-ASCII characters, must come back unchanged and
  // not as a nested object.
  const std::string systemPrefs = R"({"lastUserId":"42","name":"中文"})";
  {
    PrefsStore prefs(tmp.Path(folder));
    EXPECT_EQ(prefs.filePath(), tmp.Path(folder + "/prefs.json"));
    EXPECT_FALSE(prefs.HasKey("GETUICID"));
    ASSERT_TRUE(prefs.SetString("GETUICID", "abc"));
    ExpectFileHolds(tmp, folder, {{"GETUICID", "abc"}});
    ASSERT_TRUE(prefs.SetString("Quorvel.SystemPrefs", systemPrefs));
    ASSERT_TRUE(prefs.SetString("GETUICID", "def"));
    ExpectFileHolds(tmp, folder, {{"GETUICID", "def"}, {"Quorvel.SystemPrefs", systemPrefs}});
    ASSERT_TRUE(prefs.SetString("empty", ""));
    EXPECT_EQ(prefs.GetString("empty"), "");
  }
  {
    // A trailing slash names the same folder.
    PrefsStore prefs(tmp.Path(folder) + "/");
    EXPECT_EQ(prefs.GetString("GETUICID"), "def");
    EXPECT_EQ(prefs.GetString("Quorvel.SystemPrefs"), systemPrefs);
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_TRUE(prefs.DeleteKey("empty"));
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(prefs.DeleteKey("never there"));
    ExpectFileHolds(tmp, folder, {{"GETUICID", "def"}, {"Quorvel.SystemPrefs", systemPrefs}});
  }
  EXPECT_FALSE(PrefsStore(tmp.Path(folder)).HasKey("empty"));
}

TEST(PrefsStoreTest, UnreadableFileStartsEmptyAndIsRewritten) {
  // Text that is not JSON, JSON that is not an object, and an object with an entry that is not a
  // text.
  for (const char* content : {"not json", R"(["a"])", R"({"n":1,"s":"kept"})"}) {
    TempFolder tmp;
    FileSystem::WriteFileAtomic(tmp.Path("prefs.json"), content);
    PrefsStore prefs(tmp.path());
    EXPECT_FALSE(prefs.HasKey("n")) << content;  // only texts are store entries
    ASSERT_TRUE(prefs.SetString("k", "v"));
    const auto doc = JsonValue::Parse(tmp.ReadFile("prefs.json"));
    ASSERT_TRUE(doc && doc->isObject()) << content;
    EXPECT_EQ(doc->GetString("k"), "v");
  }
}

TEST(PrefsStoreTest, SetStringReportsAFailedSave) {
  TempFolder tmp;
  FileSystem::WriteFileAtomic(tmp.Path("plain-file"), "x");
  PrefsStore prefs(tmp.Path("plain-file"));  // a file where the folder should be
  EXPECT_FALSE(prefs.SetString("k", "v"));
  // False means only that the save failed: the value is still set in memory.
  EXPECT_EQ(prefs.GetString("k"), "v");
}

}  // namespace
}  // namespace quorvel
