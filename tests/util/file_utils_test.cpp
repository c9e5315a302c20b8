/*
 * Runs the file helpers on real files below the storage and packaged folders of a TestEnv:
 * writing, reading by path or file URL, XML parsing, listing, copying, moving and digests. A
 * missing file is not raised as an exception by the reading calls; text comes back as an empty
 * string, and streams, listings and XML trees as a result that tests false.
 */
#include "util/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

TEST(FileUtilsTest, WriteCreatesFoldersAndReplacesWithoutLeftovers) {
  TestEnv env;
  const std::string path = env.storage.Path("x/y/serverVersion");
  FileUtils::WriteAllText(path, "2.2.3.15");
  EXPECT_EQ(env.ReadFile(path), "2.2.3.15");
  // One character shorter than the first text, so overwriting in place without truncating would
  // leave 2.2.4.15.
  FileUtils::WriteAllText(path, "2.2.4.1");
  EXPECT_EQ(env.ReadFile(path), "2.2.4.1");
  // Written through a temporary file in the same folder that is renamed over the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(env.storage.Path("x/y")), fs::directory_iterator()), 1);

  Bytes bytes{0, 1, 2, 255};
  FileUtils::WriteAllBytes(env.storage.Path("b.bin"), &bytes);
  EXPECT_EQ(FileUtils::ReadFileByBytesFromLocal(env.storage.Path("b.bin"))->bytes(), bytes);
  // A null buffer creates no file, not even an empty one.
  FileUtils::WriteAllBytes(env.storage.Path("none.bin"), nullptr);
  EXPECT_FALSE(fs::exists(env.storage.Path("none.bin")));
}

TEST(FileUtilsTest, ReadsTextInEveryEncodingItsMarkNames) {
  TestEnv env;
  env.WriteFile(env.storage.Path("plain.txt"), "山水");
  env.WriteFile(env.storage.Path("bom8.txt"), "\xEF\xBB\xBF山水");
  // After the two mark bytes each character takes two, low byte first: 71 5C is U+5C71 and 34 6C
  // is U+6C34. The mark is not part of the text that is returned.
  env.WriteFile(env.storage.Path("bom16.txt"), std::string("\xFF\xFE\x71\x5C\x34\x6C", 6));  // 山水 in UTF-16LE
  for (const char* f : {"plain.txt", "bom8.txt", "bom16.txt"}) EXPECT_EQ(FileUtils::ReadAllText(env.storage.Path(f)), "山水") << f;
  EXPECT_EQ(FileUtils::ReadAllText(env.storage.Path("missing.txt")), "");
}

TEST(FileUtilsTest, FallsBackToAUrlForNonFiles) {
  TestEnv env;
  env.WriteFile(env.packaged.Path("Quorvel/Config/game.json"), "{}");
  auto stream = FileUtils::ReadFileByBytes("file://" + (env.packaged.Path("Quorvel/Config/game.json")));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->AsText(), "{}");
  // The stream is handed over at its start, ready to be read.
  EXPECT_EQ(stream->position(), 0u);
  EXPECT_FALSE(FileUtils::ReadFileByBytes("file://" + (env.packaged.Path("nothing"))));
  EXPECT_FALSE(FileUtils::ReadFileByBytes(env.packaged.Path("nothing")));
}

TEST(FileUtilsTest, XmlTreesAndParseErrors) {
  TestEnv env;
  env.WriteFile(env.storage.Path("ok.xml"), R"(<root a="1"><item>hi</item><item/></root>)");
  auto root = FileUtils::ReadXMLFile(env.storage.Path("ok.xml"));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "root");
  EXPECT_EQ(*root->Attribute("a"), "1");
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[0]->text, "hi");

  // The end tag of root meets the still open element, so parsing fails. The error is logged with
  // the file's path and the caller gets no tree, rather than an exception.
  env.WriteFile(env.storage.Path("bad.xml"), "<root><open></root>");
  EXPECT_FALSE(FileUtils::ReadXMLFile(env.storage.Path("bad.xml")));
  EXPECT_TRUE(env.logs.Contains(env.storage.Path("bad.xml"), LogType::Exception));
  EXPECT_FALSE(FileUtils::ReadXMLFile(env.storage.Path("missing.xml")));
  Bytes empty;
  EXPECT_FALSE(FileUtils::ReadXMLFile(&empty));
}

TEST(FileUtilsTest, FolderNamesCopyMoveAndDigest) {
  TestEnv env;
  env.WriteFile(env.storage.Path("d/x.png"), "abc");
  // Files ending in .meta are left out of the listing, which returns bare names without the
  // folder.
  env.WriteFile(env.storage.Path("d/x.png.meta"), "m");
  EXPECT_EQ(*FileUtils::GetDirFileNames(env.storage.Path("d")), std::vector<std::string>{"x.png"});
  EXPECT_FALSE(FileUtils::GetDirFileNames(env.storage.Path("none")));

  // Neither e/f nor g exists yet; Copy and FileMove create the folders of their target.
  FileUtils::Copy(env.storage.Path("d/x.png"), env.storage.Path("e/f/y.png"));
  EXPECT_EQ(env.ReadFile(env.storage.Path("e/f/y.png")), "abc");
  FileUtils::FileMove(env.storage.Path("e/f/y.png"), env.storage.Path("g/z.png"));
  EXPECT_FALSE(fs::exists(env.storage.Path("e/f/y.png")));
  // The MD5 of abc in upper-case hex, so this also shows that the content survived the copy and
  // the move.
  EXPECT_EQ(FileUtils::GenMd5Str(env.storage.Path("g/z.png")), "900150983CD24FB0D6963F7D28E17F72");
  FileUtils::FileDelete(env.storage.Path("g/z.png"));
  FileUtils::FileDelete(env.storage.Path("g/z.png"));  // already gone: nothing happens
  EXPECT_FALSE(fs::exists(env.storage.Path("g/z.png")));
}

}  // namespace
}  // namespace quorvel
