/*
 * Pins down the regular expression dialect through tables of UTF-8 patterns and texts: what a
 * search finds, what a replacement yields and which patterns are refused. Rows share no state,
 * since each builds its own Regex. The validation patterns run through the same table as the small
 * dialect probes, so a change in the dialect shows up in both.
 */
#include "platform/text/regex.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr const char* kEmail =
    R"(^([\w-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)";
// Eleven digits in all: 1, then 3 to 9, then nine more. Only those nine can be non-ASCII digits.
constexpr const char* kPhone = R"(^1[3456789]\d{9}$)";
constexpr const char* kChinese = R"(^[\u4e00-\u9fa5]+$)";
constexpr const char* kChineseOrLetterOrNumber = R"(^[a-zA-Z0-9\u4e00-\u9fa5]+$)";

struct MatchCase {
  const char* pattern;
  const char* text;
  bool matches;
};

TEST(RegexTest, DialectAndValidations) {
  const MatchCase cases[] = {
      // $ matches at the end or before one final line feed, and only a line feed ends a line.
      {R"(^\d+$)", "123", true},
      {R"(^\d+$)", "123\n", true},
      {R"(^\d+$)", "12\n3", false},
      {R"(^\d+$)", "123\r", false},
      {R"(^\d+$)", "123\n\n", false},
      {R"(^a.b$)", "a\rb", true},
      {R"(^a.b$)", "a\nb", false},
      // \d, \w and \s follow Unicode categories.
      {R"(^\d+$)", "١٢٣", true},
      {R"(^\d+$)", "١٢x", false},
      {R"(^\w+$)", "héllo_中文", true},
      {R"(^\w+$)", "a-b", false},
      {R"(\s)", "\u3000", true},
      {R"(\s)", "\u00A0", true},
      {R"(\s)", "\t", true},
      {R"(\s)", "abc", false},
      {R"(\u0041)", "xAx", true},
      // IsMatch searches: the match need not start at the beginning.
      {R"(b+)", "aabba", true},
      // [\w-\.] holds word characters, '-' and '.', and no range.
      {kEmail, "john.doe-x@example.com", true},
      {kEmail, "a_b@sub.example.org", true},
      {kEmail, "us-er@ex-ample.co", true},
      {kEmail, "user@[192.168.0.1]", true},
      {kEmail, "user@example", false},
      {kEmail, "user@example.c", false},
      {kEmail, "user@example.museum", false},
      {kEmail, "@example.com", false},
      {kEmail, "a+b@example.com", false},
      {kEmail, "a,b@example.com", false},
      {kEmail, "a b@example.com", false},
      {kPhone, "13800138000", true},
      {kPhone, "19912345678", true},
      {kPhone, "13800138000\n", true},
      {kPhone, "12800138000", false},
      {kPhone, "1380013800", false},
      {kPhone, "138001380000", false},
      {kPhone, "+8613800138000", false},
      {kPhone, "1380013800０", true},  // \d takes any Unicode digit, full-width ones too
      {kChinese, "中文", true},
      {kChinese, "龥", true},
      {kChinese, "\u9FA6", false},
      {kChinese, "中文a", false},
      {kChinese, "", false},
      {kChineseOrLetterOrNumber, "abc中文123", true},
      {kChineseOrLetterOrNumber, "abc 中", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(Regex(c.pattern).IsMatch(c.text), c.matches) << c.pattern << " on \"" << c.text << "\"";
  }
}

// The "$1" and the backslash go in as they stand even though the pattern has a group. An empty
// match also counts: x* on "ab" matches before a, before b and at the end, giving "-a-b-".
TEST(RegexTest, ReplaceAllTakesTheReplacementLiterally) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* result;
  };
  const Case cases[] = {
      {R"(\s)", "a b\u3000c\u00A0d", "", "abcd"},
      {R"((\d))", "a1b22", "$1\\", "a$1\\b$1\\$1\\"},
      {R"(x*)", "ab", "-", "-a-b-"},
      {R"(b)", "😀b中b", "é", "😀é中é"},
      {R"(z)", "abc", "-", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(Regex(c.pattern).ReplaceAll(c.text, c.replacement), c.result) << c.pattern;
}

// A class such as \w cannot end a range that starts with a letter, so [a-\w] throws, while the
// [\w-\.] of kEmail is accepted.
TEST(RegexTest, MalformedPatternsThrow) {
  for (const char* pattern : {"(", "[a", "a{2,1}", "*", R"(\)", "(?<", R"([a-\w])"}) {
    EXPECT_THROW(Regex{pattern}, RegexError) << pattern;
  }
  // The message has to quote the pattern, which EXPECT_THROW could not check.
  try {
    Regex bad("(ab");
    ADD_FAILURE() << "no error";
  } catch (const RegexError& e) {
    EXPECT_NE(std::string(e.what()).find("(ab"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace quorvel
