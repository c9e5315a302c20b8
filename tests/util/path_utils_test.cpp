/*
 * Covers two kinds of path helper: text work on paths and URLs, and folder operations on real
 * files in a TestEnv. The folder calls differ in how they treat a missing or unsuitable folder.
 * Listing a missing folder gives an empty list and deleting one does nothing, while deleting a
 * folder that has subfolders, or creating one below a missing parent, throws filesystem_error
 * unless the flag for it is set.
 */
#include "util/path_utils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

TEST(PathUtilsTest, CombinePathJoinsWithOneSlash) {
  // Slashes on either side of a joint fold into one and backslashes become slashes. A leading
  // slash on the first part and a trailing one on the last are kept, as is the double slash after
  // http:. A single part gets a slash at its end, but no parts at all give an empty text.
  struct Case {
    std::vector<std::string_view> parts;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{"temp"}, "temp/"},
      {{"a", "b"}, "a/b"},
      {{"a/", "/b/", "c"}, "a/b/c"},
      {{"x\\y", "z/"}, "x/y/z/"},
      {{"/abs", "f.txt"}, "/abs/f.txt"},
      {{"http://host/dir/", "file.json"}, "http://host/dir/file.json"},
      {{"http://host/dir", "sub/", "file.json"}, "http://host/dir/sub/file.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathUtils::CombinePath(std::span<const std::string_view>(c.parts)), c.expected);
  EXPECT_EQ(PathUtils::CombinePath(std::string("a"), "b", std::string_view("c")), "a/b/c");
}

TEST(PathUtilsTest, FileNameFromUrl) {
  // Without keep the name is cut at its last dot, so x.tar.gz gives x.tar, and the dot in the
  // folder a.b plays no part. A text without any separator comes back whole, so c.txt keeps its
  // extension even then. A trailing slash means an empty name.
  struct Case {
    const char* url;
    bool keep;
    const char* expected;
  } cases[] = {
      {"a.b/c.txt", false, "c"},  {"a.b/c.txt", true, "c.txt"}, {"c.txt", false, "c.txt"},
      {"dir\\x.tar.gz", false, "x.tar"}, {"", true, ""},          {"http://h/p/", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PathUtils::GetFileNameFormURL(c.url, c.keep), c.expected) << c.url;
}

TEST(PathUtilsTest, UrlPathsEscapeEverySegmentButKeepTheSeparators) {
  EXPECT_EQ(PathUtils::EscapeUrlPath("lessons/a b#1?.json"), "lessons/a%20b%231%3F.json");
  // A percent sign is itself escaped, so a path that is already escaped would be escaped twice.
  EXPECT_EQ(PathUtils::EscapeUrlPath("100%/x+y~_-.z"), "100%25/x%2By~_-.z");
  // Escaping works on the UTF-8 bytes, so this one character becomes three escapes.
  EXPECT_EQ(PathUtils::EscapeUrlPath("课"), "%E8%AF%BE");
}

TEST(PathUtilsTest, FolderLayoutFollowsTheEngine) {
  TestEnv env;
  EXPECT_EQ(PathUtils::TempPath(), env.storage.path() + "/temp");
  EXPECT_EQ(PathUtils::ArchivePath(), env.storage.path() + "/archive");
  // Ends with a slash, unlike the temp and archive paths, so a file name can be appended directly.
  EXPECT_EQ(PathUtils::StreamingAssetsWWWPath(), env.packaged.path() + "/");
  EXPECT_EQ(PathUtils::ResBasePath(), "Assets/ResBase");
}

TEST(PathUtilsTest, ListingMatchesWildcardsOwnFilesFirst) {
  TestEnv env;
  for (const char* f : {"d/a.png", "d/b.txt", "d/c.png", "d/sub/e.png", "d/sub/f.PNG"}) env.WriteFile(env.storage.Path(f), "x");
  const std::string d = env.storage.Path("d");
  // Files of the folder itself come before those of sub. The match is case-sensitive, which leaves
  // out f.PNG.
  EXPECT_EQ(PathUtils::GetFilesInDirectory(d, "*.png", true),
            (std::vector<std::string>{d + "/a.png", d + "/c.png", d + "/sub/e.png"}));
  EXPECT_EQ(PathUtils::GetFilesInDirectory(d, "?.txt", false), (std::vector<std::string>{d + "/b.txt"}));
  // An empty pattern matches every file; the two in sub are missing because recursion is off.
  EXPECT_EQ(PathUtils::GetFilesInDirectory(d, "", false).size(), 3u);
  EXPECT_TRUE(PathUtils::GetFilesInDirectory(env.storage.Path("missing"), "*", true).empty());
  std::vector<std::string> patterns{"*.png", "a*"};
  // The results of the patterns are joined as they are: a.png and c.png from the first, a.png
  // again from the second.
  EXPECT_EQ(PathUtils::GetMultiFilesInDirectory(d, patterns, false).size(), 3u);  // a.png listed twice
}

TEST(PathUtilsTest, DeletingFilesAndFolders) {
  TestEnv env;
  for (const char* f : {"d/a.tmp", "d/b.keep", "d/sub/c.tmp"}) env.WriteFile(env.storage.Path(f), "x");
  const std::string d = env.storage.Path("d");
  // A blank pattern deletes nothing, in contrast to the listing, where an empty one matches
  // everything.
  PathUtils::DeleteFilesInDirectory(d, "  ", true);
  EXPECT_TRUE(fs::exists(d + "/a.tmp"));
  PathUtils::DeleteFilesInDirectory(d, "*.tmp", true);
  EXPECT_FALSE(fs::exists(d + "/a.tmp"));
  EXPECT_FALSE(fs::exists(d + "/sub/c.tmp"));
  EXPECT_TRUE(fs::exists(d + "/b.keep"));

  fs::permissions(d + "/b.keep", fs::perms::owner_write, fs::perm_options::remove);  // read-only files go too
  // Without the flag the files go, then removing the folder fails on the subfolder left.
  EXPECT_THROW(PathUtils::DirectoryDelete(d, false), fs::filesystem_error);
  // The exception does not undo the work done before it, so the file is gone although the call
  // failed.
  EXPECT_FALSE(fs::exists(d + "/b.keep"));
  EXPECT_TRUE(fs::is_directory(d + "/sub"));
  PathUtils::DirectoryDelete(d, true);
  EXPECT_FALSE(fs::exists(d));
  PathUtils::DirectoryDelete(d, true);  // missing: nothing happens
}

TEST(PathUtilsTest, CopyMoveAndCreate) {
  TestEnv env;
  env.WriteFile(env.storage.Path("src/a.txt"), "A");
  env.WriteFile(env.storage.Path("src/deep/b.txt"), "B");
  // The target folder exists already, so the copy has to merge into it and overwrite this file.
  env.WriteFile(env.storage.Path("dst/a.txt"), "old");
  PathUtils::DirectoryCopy(env.storage.Path("src"), env.storage.Path("dst"));
  EXPECT_EQ(env.ReadFile(env.storage.Path("dst/a.txt")), "A");
  EXPECT_EQ(env.ReadFile(env.storage.Path("dst/deep/b.txt")), "B");
  PathUtils::DirectoryMove(env.storage.Path("src"), env.storage.Path("moved"));
  EXPECT_FALSE(fs::exists(env.storage.Path("src")));
  EXPECT_TRUE(fs::exists(env.storage.Path("moved/deep/b.txt")));
  PathUtils::DirectoryCreate(env.storage.Path("n1/n2/n3"), true);
  EXPECT_TRUE(PathUtils::IsDirectory(env.storage.Path("n1/n2/n3")));
  // The parent m1 is missing as well, and without the flag it is not created.
  EXPECT_THROW(PathUtils::DirectoryCreate(env.storage.Path("m1/m2"), false), fs::filesystem_error);
}

TEST(PathUtilsTest, RelativePaths) {
  TestEnv env;
  env.WriteFile(env.storage.Path("a/b/from.txt"), "x");
  env.WriteFile(env.storage.Path("a/c/to.txt"), "x");
  fs::create_directories(env.storage.Path("a/d"));
  // A file as the source counts from its folder: one step up from a/b, then down into c.
  EXPECT_EQ(PathUtils::MakeRelativePath(env.storage.Path("a/b/from.txt"), env.storage.Path("a/c/to.txt")), "../c/to.txt");
  // A folder as the source is itself the starting point, so there is no step up.
  EXPECT_EQ(PathUtils::MakeRelativePath(env.storage.Path("a/b"), env.storage.Path("a/b/from.txt")), "from.txt");
  // A folder as the target gets a slash at its end.
  EXPECT_EQ(PathUtils::MakeRelativePath(env.storage.Path("a/b/from.txt"), env.storage.Path("a/d")), "../d/");
  EXPECT_EQ(PathUtils::MakeRelativePath("", env.storage.Path("a")), "");
}

}  // namespace
}  // namespace quorvel
