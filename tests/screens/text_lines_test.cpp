// Where lines end at a width, with advances of 10 for CJK and full-width characters and 5 for the
// rest: whole words, CJK between characters, no closing mark at a line's start, no opening one at
// its end, and a word wider than the whole width cut between characters.
#include "preview/text_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/unicode.h"

namespace quorvel {
namespace {

// The lines joined with "/".
std::string Lines(const std::string& text, float width) {
  std::vector<LineGlyph> glyphs;
  const std::u16string units = Unicode::ToUtf16(text);
  std::size_t byte = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t c = units[i];
    const std::string one = Unicode::ToUtf8(units.substr(i, 1));
    glyphs.push_back(LineGlyph{c, byte, c >= 0x2E80 ? 10.0f : 5.0f, false});
    byte += one.size();
  }
  MarkLineBreaks(glyphs, text);
  std::string out;
  for (const auto& [begin, end] : FitLines(glyphs, width)) {
    if (!out.empty()) out += "/";
    for (std::size_t i = begin; i < end; ++i) out += Unicode::ToUtf8(units.substr(i, 1));
  }
  return out;
}

TEST(TextLines, BreakWhereTheScriptAllows) {
  struct Case {
    const char* text;
    float width;
    const char* lines;
  } cases[] = {
      {"an error here", 35, "an/error/here"},         // "an erro" would fit: never inside a word
      {"an error here", 60, "an error/here"},         // the space before a break hangs
      {"学生们认真听课，然后回答", 70, "学生们认真听/课，然后回答"},  // "，" never starts a line
      {"时间到！好的", 30, "时间/到！好/的"},            // nor "！"
      {"他说（可拖动）", 30, "他说/（可拖/动）"},         // "（" never ends one
      {"「好」吗", 30, "「好」/吗"},
      {"点击OK按钮", 35, "点击OK/按钮"},
      {"abcdefghij", 25, "abcde/fghij"},              // wider than the box: cut between characters
      {"第一行\n第二行", 0, "第一行/第二行"},            // line feeds only without a width
      {"", 50, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

TEST(TextLines, FullWidthBracketsAndMarksAreDrawnNarrower) {
  PunctuationRoom room;
  for (char32_t c : {U'（', U'「', U'【'}) {
    ASSERT_TRUE(CompressedPunctuation(c, room));
    EXPECT_GT(room.left, room.right);  // the room faces the text before
  }
  for (char32_t c : {U'）', U'」', U'！', U'？'}) {
    ASSERT_TRUE(CompressedPunctuation(c, room));
    EXPECT_LT(room.left, room.right);
  }
  EXPECT_FALSE(CompressedPunctuation(U'好', room));
  EXPECT_FALSE(CompressedPunctuation(U'a', room));
}

}  // namespace
}  // namespace quorvel
