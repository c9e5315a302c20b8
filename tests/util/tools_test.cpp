/*
 * Checks the general helpers against fixed results, and random ones against the rules that their
 * results must keep. Each test starts with a TestEnv of its own, which also supplies the storage
 * folder and scene nodes where they are needed. Invalid input is part of the contract: depending
 * on the helper it gives an empty result or throws.
 */
#include "util/tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "util/file_utils.h"
#include "support/test_env.h"

namespace quorvel {
namespace {

using test::TestEnv;

TEST(ToolsTest, GuidIdsDiffer) {
  TestEnv env;
  // A set drops duplicates, so its size reaches 1000 only if no two ids are equal.
  std::set<std::uint64_t> ids;
  for (int i = 0; i < 1000; ++i) ids.insert(Tools::GetGuidUI64());
  EXPECT_EQ(ids.size(), 1000u);
}

TEST(ToolsTest, NoRepeatRandomDrawsEachValueOnce) {
  TestEnv env;
  // Drawing 5 values from a range of 5 must use up the range; sorting takes the random order out
  // of the comparison.
  auto all = Tools::GetNoRepeatRandom(1, 5, 5);
  ASSERT_TRUE(all);
  std::vector<int> sorted = *all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));
  // More values than the range holds, reversed bounds and a count of zero all give an empty
  // optional, whereas GetRandom throws on reversed bounds.
  EXPECT_FALSE(Tools::GetNoRepeatRandom(1, 5, 6));
  EXPECT_FALSE(Tools::GetNoRepeatRandom(5, 1, 1));
  EXPECT_FALSE(Tools::GetNoRepeatRandom(1, 5, 0));
  // Both bounds are inclusive, so equal bounds leave one possible value.
  EXPECT_EQ(Tools::GetRandom(3, 3), 3);
  EXPECT_THROW(Tools::GetRandom(4, 3), std::out_of_range);
  for (int i = 0; i < 100; ++i) {
    float f = Tools::GetRandom(1.0f, 2.0f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.0f);
  }
}

TEST(ToolsTest, HexToColor) {
  TestEnv env;
  // Alpha comes last: hex 80 is 128. Six digits without alpha mean opaque, 255.
  EXPECT_EQ(Tools::HexToColor("#FF000080"), (Color32{255, 0, 0, 128}));
  for (const char* text : {"00FF00", "#00FF00", "0x00FF00"}) EXPECT_EQ(Tools::HexToColor(text), (Color32{0, 255, 0, 255})) << text;
  // Short text is read as a number, not as doubled digits: fff is 000fff, so red is 0, green 0x0f
  // and blue 0xff.
  EXPECT_EQ(Tools::HexToColor("fff"), (Color32{0, 0x0f, 0xff, 255}));
  EXPECT_THROW(Tools::HexToColor("GG0000"), std::invalid_argument);
  EXPECT_THROW(Tools::HexToColor("123456789"), std::invalid_argument);
}

TEST(ToolsTest, Validations) {
  TestEnv env;
  struct Case {
    // A plain function pointer, so one table can hold rows for different checks.
    bool (*check)(std::string_view);
    const char* text;
    bool valid;
  } cases[] = {
      {Tools::IsPhoneNumberValid, "13800138000", true},  {Tools::IsPhoneNumberValid, "19912345678", true},
      {Tools::IsPhoneNumberValid, "12800138000", false}, {Tools::IsPhoneNumberValid, "1380013800", false},
      {Tools::IsEmailValid, "a.b-c@example.com", true},  {Tools::IsEmailValid, "user@[192.168.0.1]", true},
      {Tools::IsEmailValid, "no-at.example.com", false}, {Tools::IsEmailValid, "x@y.toolongtld", false},
      {Tools::IsChinese, "山水", true},                   {Tools::IsChinese, "", false},
      {Tools::IsChinese, "山a", false},                  {Tools::IsChineseOrLetterOrNumber, "山水abc123", true},
      {Tools::IsChineseOrLetterOrNumber, "山 水", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check(c.text), c.valid) << c.text;
}

TEST(ToolsTest, BitsAndDigests) {
  TestEnv env;
  std::int32_t v = 0;
  // 33 modulo 32 is bit 1, whose value is 2. The call changes v itself, as the next line reads the
  // bit back from it.
  EXPECT_EQ(Tools::SetIntSomeBit(v, 33, true), 2);  // bit numbers wrap at 32
  EXPECT_EQ(Tools::GetIntSomeBit(v, 1), 1);
  EXPECT_EQ(Tools::SetIntSomeBit(v, 1, false), 0);
  EXPECT_EQ(Tools::SetIntSomeBit(v, 31, true), INT32_MIN);

  EXPECT_EQ(Tools::GetStringMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Characters outside ASCII are hashed as "?", so different texts can share a digest.
  EXPECT_EQ(Tools::GetStringMd5("a山"), Tools::GetStringMd5("a?"));
  MemoryStream stream(Bytes{'x', 'a', 'b', 'c'});
  // Hashing starts at the stream's position: past the "x", only "abc" is left.
  stream.Seek(1);
  EXPECT_EQ(Tools::GetMemoryFileHash(&stream), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Tools::GetMemoryFileHash(nullptr), "");

  env.WriteFile(env.storage.Path("f.bin"), "abc");
  // Starts at a value that neither call below leaves behind, so the 3 and the 0 must come from the
  // calls. This digest is upper case, unlike GetStringMd5's.
  std::int64_t size = -1;
  EXPECT_EQ(Tools::GetFileHashAndSize(env.storage.Path("f.bin"), size), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(size, 3);
  EXPECT_EQ(Tools::GetFileHashAndSize(env.storage.Path("missing.bin"), size), "");
  EXPECT_EQ(size, 0);
}

TEST(ToolsTest, TimeScaleLayersAndLists) {
  TestEnv env;
  Tools::SetTimeScaleZero();
  EXPECT_EQ(Tools::GetTimeScale(), 0.0f);
  Tools::ResetTimeScale();
  EXPECT_EQ(Tools::GetTimeScale(), 1.0f);

  SceneNode& root = env.engine.CreateNode("root");
  SceneNode& child = env.engine.CreateNode("child", &root);
  SceneNode& grandchild = env.engine.CreateNode("grandchild", &child);
  // Without the last argument set, the children keep their layer; with it, the change reaches
  // grandchildren.
  Tools::SetLayer(root, 5, false);
  EXPECT_EQ(child.layer(), 0);
  Tools::SetLayer(root, 7, true);
  EXPECT_EQ(grandchild.layer(), 7);

  // Every item is followed by a line end, the last one too.
  EXPECT_EQ(Tools::ListToString(std::optional<std::vector<int>>({1, 2})), "1\r\n2\r\n");
  EXPECT_EQ(Tools::ListToString(std::optional<std::vector<int>>()), "");
  auto merged = Tools::MergerArray<int>(std::vector<int>{1}, std::vector<int>{2, 3});
  EXPECT_EQ(*merged, (std::vector<int>{1, 2, 3}));
  // A missing array counts as having no elements, so the other one comes back alone.
  EXPECT_EQ(*Tools::MergerArray<int>(std::nullopt, std::vector<int>{4}), std::vector<int>{4});
}

}  // namespace
}  // namespace quorvel
