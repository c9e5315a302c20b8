#include "platform/text/unicode.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(UnicodeTest, LengthsCountUtf16Units) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", 0}, {"abc", 3}, {"é", 1}, {"标题", 2}, {"😀", 2}, {"a😀b", 4}, {"𠀀中", 3},
  };
  for (const auto& [text, units] : cases) {
    EXPECT_EQ(Unicode::Utf16Length(text), units) << text;
    const std::u16string utf16 = Unicode::ToUtf16(text);
    EXPECT_EQ(utf16.size(), units) << text;
    EXPECT_EQ(Unicode::ToUtf8(utf16), text);
  }
  EXPECT_EQ(Unicode::ToUtf16("a😀"), u"a\xD83D\xDE00");
  EXPECT_EQ(Unicode::ToUtf16(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(UnicodeTest, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Unicode::ToUtf16("\xff"), u"\uFFFD");
  EXPECT_EQ(Unicode::ToUtf16("a\xC3"), u"a\uFFFD");
  EXPECT_EQ(Unicode::ToUtf16("\xED\xA0\x80z"), u"\uFFFD\uFFFD\uFFFDz");  // an encoded surrogate
  EXPECT_EQ(Unicode::Utf16Length("a\xC3"), 2u);
  EXPECT_EQ(Unicode::ToUtf8(u"\xD800"), "\xEF\xBF\xBD");
  EXPECT_EQ(Unicode::ToUtf8(u"x\xDE00y"), "x\xEF\xBF\xBDy");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A terminal line is cut by these widths, so a wrong one wraps the loading line.
TEST(UnicodeTest, DisplayWidthCountsColumns) {
  struct Case {
    std::string_view text;
    std::size_t width;
  } cases[] = {
      {"", 0},
      {"abc 12%", 7},
      {"正在下载文件", 12},           // wide
      {"ＡＢ", 4},                     // fullwidth
      {"e\u0301", 1},                  // a combining accent adds nothing
      {"[#####-----]", 12},            // the bar's own characters are narrow everywhere
      {"剩余 00:03", 10},
  };
  for (const Case& c : cases) EXPECT_EQ(Unicode::DisplayWidth(c.text), c.width) << c.text;
}

TEST(UnicodeTest, FitToWidthCutsBetweenCharacters) {
  EXPECT_EQ(Unicode::FitToWidth("正在下载", 5), "正在");  // never half of a wide character
  EXPECT_EQ(Unicode::FitToWidth("正在下载", 8), "正在下载");
  EXPECT_EQ(Unicode::FitToWidth("abc", 0), "");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Breaks shown as "|" in the text.
std::string Marked(std::string_view text) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at : Unicode::LineBreakOffsets(text)) {
    out.append(text.substr(from, at - from)).append("|");
    from = at;
  }
  return out.append(text.substr(from));
}

TEST(UnicodeTest, LineBreaksKeepWordsAndPunctuationTogether) {
  struct Case {
    const char* text;
    const char* breaks;
  } cases[] = {
      {"no error here", "no |error |here"},                      // between words, never inside one
      {"（可拖动）时间到！", "（可|拖|动）|时|间|到！"},          // none after "（", none before "）" or "！"
      {"学生，然后。", "学|生，|然|后。"},                        // a line never starts with "，" or "。"
      {"「好」『对』【注意】", "「好」|『对』|【注|意】"},
      {"比如：苹果；香蕉、梨？", "比|如：|苹|果；|香|蕉、|梨？"},
      {"点击OK按钮", "点|击|OK|按|钮"},                          // a Latin word inside CJK stays whole
      {"第一行\n第二行", "第|一|行\n|第|二|行"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Marked(c.text), c.breaks) << c.text;
  EXPECT_EQ(Marked("\xff\xfe ab"), Marked("\xff\xfe ab"));  // malformed bytes: no throw, stable
}

}  // namespace
}  // namespace quorvel
