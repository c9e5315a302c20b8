// Rich text: label texts come from content and hot-fix code, so markup that is not ours, or is
// broken, must come out as text rather than vanish or break the layout.
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(RichTextTest, SplitsRunsByColourAndSize) {
  const auto runs = ParseRichText("发现新版本\r\n <color=#9C9EB8FF><size=32>文件大小</size></color>\r\n<color=#FD3E58><size=26>建议</size></color>");
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "发现新版本\n ");
  EXPECT_FALSE(runs[0].color || runs[0].size);
  EXPECT_EQ(runs[1].text, "文件大小");
  EXPECT_EQ(runs[1].size, 32);
  EXPECT_NEAR(runs[1].color->r, 0x9C / 255.0f, 1e-6);
  EXPECT_EQ(runs[2].text, "\n");
  EXPECT_EQ(runs[3].size, 26);
  EXPECT_FLOAT_EQ(runs[3].color->a, 1.0f) << "six digits are opaque";
}

TEST(RichTextTest, WhatIsNotMarkupStaysText) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"<b>粗</b>", "<b>粗</b>"},
      {"<color=red>x</color>", "<color=red>x"},
      {"<size=0>x", "<size=0>x"},
      {"<size=99999>x", "<size=99999>x"},
      {"<size=12px>x", "<size=12px>x"},
      {"a < b", "a < b"},
      {"x</size></color>", "x"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const RichTextRun& run : ParseRichText(c.text)) shown += run.text;
    EXPECT_EQ(shown, c.shown) << c.text;
  }
}

}  // namespace
}  // namespace quorvel
