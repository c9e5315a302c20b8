/*
 * Pins down what the string helpers return for ordinary, empty, null and malformed input, and
 * which bad input they report in the log. The tests before the last one build a TestEnv first, and
 * the conversion tests look in its logs after the call. Integer conversions run from a table with
 * a new environment for each row. The line-breaking test measures text with a fixed-advance font,
 * so its break positions can be worked out by hand.
 */
#include "util/string_utils.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/test_env.h"

namespace quorvel {
namespace {

using test::TestEnv;

TEST(StringUtilsTest, LinkTextSkipsNullPiecesAndNeverKeepsTheBuilder) {
  TestEnv env;
  // A null C string and an empty optional both add nothing to the result, not even a separator.
  const char* none = nullptr;
  EXPECT_EQ(StringUtils::LinkText("a", none, "b"), "ab");
  std::vector<std::optional<std::string>> pieces{"a", std::nullopt, "b"};
  EXPECT_EQ(StringUtils::LinkText(pieces), "ab");
  EXPECT_EQ(StringUtils::LinkText(std::span<const std::optional<std::string>>()), "");
  // A result must not alias the shared builder: composing again leaves earlier results intact.
  std::string first = StringUtils::LinkText("first-result-longer-than-sso");
  std::string second = StringUtils::LinkText("second");
  EXPECT_EQ(first, "first-result-longer-than-sso");
  // Numbers can be mixed with text, and a negative one keeps its sign.
  EXPECT_EQ(StringUtils::LinkText("n=", 42, "/", -7), "n=42/-7");
}

TEST(StringUtilsTest, DisplayForms) {
  TestEnv env;
  EXPECT_EQ(StringUtils::GetColor("hi", "ff0000"), "[ff0000]hi[-]");
  EXPECT_EQ(StringUtils::GetBracketsText(3, 5), "(3/5)");
  EXPECT_EQ(StringUtils::GetBracketsText("x"), "[x]");
  EXPECT_EQ(StringUtils::GetPerText("50"), "50%");
  EXPECT_EQ(StringUtils::GetColonText("a", "b"), "a:b");
  EXPECT_EQ(StringUtils::GetDivideText(1, 2), "1/2");
}

struct ConversionCase {
  std::string text;
  // 64 bits wide, so one field also holds the -2147483648LL row without narrowing.
  std::int64_t expected;
  // False demands that the error message is absent, since the test compares the outcome of the log
  // search with this value.
  bool logs;
};

TEST(StringUtilsTest, IntegerConversionsLogOnlyBadText) {
  // Empty text is a case of its own: it gives -1 and logs nothing, while malformed text gives 0
  // and logs. Whitespace around the number is accepted. 2147483648 is one above the 32-bit maximum
  // and fails, while -2147483648 is the minimum and passes; "1.5" is refused, not cut to 1.
  const ConversionCase intCases[] = {
      {"", -1, false},          {"42", 42, false},        {" 42 ", 42, false},   {"+7", 7, false},
      {"-3", -3, false},        {"12x", 0, true},         {"2147483648", 0, true}, {"-2147483648", -2147483648LL, false},
      {"1.5", 0, true},         {"\t9\n", 9, false},      {"-", 0, true},
  };
  for (const auto& c : intCases) {
    // A new environment for each row, so the log check does not see a message from the row before.
    TestEnv env;
    EXPECT_EQ(StringUtils::StringToInt(c.text), c.expected) << c.text;
    EXPECT_EQ(env.logs.Contains("StringToInt error from " + c.text, LogType::Error), c.logs) << c.text;
  }
  TestEnv env;
  // The unsigned forms answer empty text with their largest value, which is -1 converted to the
  // unsigned type.
  EXPECT_EQ(StringUtils::StringToUInt(""), 4294967295u);
  // A negative number is refused with 0 and a log entry, but "-0" is still the value zero.
  EXPECT_EQ(StringUtils::StringToUInt("-1"), 0u);
  EXPECT_TRUE(env.logs.Contains("StringToUInt error from -1"));
  EXPECT_EQ(StringUtils::StringToUInt("-0"), 0u);
  EXPECT_EQ(StringUtils::StringToULong(""), 18446744073709551615ull);
  // The largest value parses as itself, so a caller cannot tell it from the answer for empty text.
  EXPECT_EQ(StringUtils::StringToULong("18446744073709551615"), 18446744073709551615ull);
  EXPECT_EQ(StringUtils::StringToLong("-9223372036854775808"), INT64_MIN);
}

TEST(StringUtilsTest, BoolAndFloatConversions) {
  TestEnv env;
  EXPECT_FALSE(StringUtils::StringToBool(""));
  // Case and surrounding spaces do not matter. Words other than true and false, such as "yes",
  // give false and a log entry.
  EXPECT_TRUE(StringUtils::StringToBool(" TRUE "));
  EXPECT_FALSE(StringUtils::StringToBool("False"));
  EXPECT_FALSE(StringUtils::StringToBool("yes"));
  EXPECT_TRUE(env.logs.Contains("StringToBool error from yes"));
  EXPECT_FLOAT_EQ(StringUtils::StringToFloat(""), -1.0f);
  // Commas are taken as group separators and dropped: " 1,234.5 " gives 1234.5.
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble(" 1,234.5 "), 1234.5);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble("1e3"), 1000.0);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble("abc"), 0.0);
  EXPECT_TRUE(env.logs.Contains("StringToDouble error from abc"));
  // Here the comma separates the components. Too few of them give a default vector, but a
  // component that is no number throws instead of logging.
  Vector3 v = StringUtils::StringToVector3("1,2.5,-3");
  EXPECT_EQ(v, (Vector3{1, 2.5f, -3}));
  EXPECT_EQ(StringUtils::StringToVector3("1,2"), Vector3{});
  EXPECT_THROW(StringUtils::StringToVector3("1,x,3"), std::invalid_argument);
}

TEST(StringUtilsTest, FormatStringFillsHighPlaceholdersFirst) {
  TestEnv env;
  std::vector<std::optional<std::string>> ten;
  // Ten values, so the template can hold both %1 and %10, where one placeholder is the start of
  // the other. Placeholders count from 1.
  for (int i = 1; i <= 10; ++i) ten.push_back("p" + std::to_string(i));
  EXPECT_EQ(StringUtils::FormatString("%1 and %10", ten), "p1 and p10");
  // A null value leaves its placeholder standing, and a placeholder that occurs twice is filled in
  // both places.
  EXPECT_EQ(StringUtils::FormatString("%1-%2-%1", {"a", std::nullopt}), "a-%2-a");
  EXPECT_EQ(StringUtils::FormatString("", {"a"}), "");
  EXPECT_EQ(StringUtils::FormatString("%1%2", std::vector<std::string>{"x", "y"}), "xy");
}

TEST(StringUtilsTest, SplitKeepsEmptyPieces) {
  TestEnv env;
  // Three separators always give four pieces, so a trailing separator yields a last empty piece.
  EXPECT_EQ(StringUtils::StringSplit("a||b|", "|"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(StringUtils::StringSplit("abc", ","), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(StringUtils::StringSplit("a::b", "::"), (std::vector<std::string>{"a", "b"}));
  // An empty separator splits nothing: the whole text comes back as one piece.
  EXPECT_EQ(StringUtils::StringSplit("abc", ""), (std::vector<std::string>{"abc"}));
  // Pieces passed in come first in the result, and the new ones follow.
  std::vector<std::string> head{"h"};
  EXPECT_EQ(StringUtils::StringSplit("a,b", ",", head), (std::vector<std::string>{"h", "a", "b"}));
}

TEST(StringUtilsTest, ValidationsFollowUnicodeDigits) {
  TestEnv env;
  EXPECT_FALSE(StringUtils::IsNumber(""));
  EXPECT_TRUE(StringUtils::IsNumber("123"));
  // One trailing newline does not spoil a number.
  EXPECT_TRUE(StringUtils::IsNumber("123\n"));
  EXPECT_TRUE(StringUtils::IsNumber("\u0661\u0662"));  // Arabic-Indic digits are decimal digits
  EXPECT_FALSE(StringUtils::IsNumber("12a"));
  // Unlike IsNumber, IsInt accepts empty text and a lone sign, so a true result does not mean that
  // the text can be converted.
  EXPECT_TRUE(StringUtils::IsInt(""));
  EXPECT_TRUE(StringUtils::IsInt("-"));
  EXPECT_TRUE(StringUtils::IsInt("+12"));
  EXPECT_FALSE(StringUtils::IsInt("1-2"));
  EXPECT_FALSE(StringUtils::IsValidTabString("-1"));
  EXPECT_TRUE(StringUtils::IsValidTabString("-12"));
}

TEST(StringUtilsTest, Transforms) {
  TestEnv env;
  EXPECT_EQ(StringUtils::TransformString("a&nb&rc"), "a\nb c");
  // The marks become angle brackets, the plain space becomes a no-break space, and the two
  // characters backslash and n become one newline.
  EXPECT_EQ(StringUtils::GetTargetStr("#$b$#x y\\n"), "<b>x\u00A0y\n");
  EXPECT_EQ(StringUtils::RemoveStringBlankSpace(" a\tb\u00A0c\u3000d\n"), "abcd");
}

TEST(StringUtilsTest, HashesAndBase64) {
  TestEnv env;
  EXPECT_EQ(StringUtils::GetMd5Str("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(StringUtils::IntToBase64String(7), "Nw==");
  EXPECT_EQ(StringUtils::Base64StringToInt("Nw=="), 7);
  // Text that is not Base64 gives 0 without a log entry, which the check of the empty log below
  // confirms.
  EXPECT_EQ(StringUtils::Base64StringToInt("%%not base64"), 0);
  EXPECT_TRUE(env.logs.entries().empty());
}

TEST(StringUtilsTest, TrueLineStringMovesTheBreakOffPunctuationAndBrackets) {
  TestEnv env;
  FixedAdvanceFont font;  // ASCII: half the size (5 at size 10), CJK: the size (10)
  SceneNode& node = env.engine.CreateNode("label");
  auto& label = node.AddComponent<TextLabel>();
  label.font = &font;
  label.fontSize = 10;
  // Three CJK characters take 30 and fit; a fourth brings the line to 40, which already counts as
  // overflow in the cases below.
  label.rectWidth = 40;

  EXPECT_EQ(StringUtils::GetTrueLineString(label, "四个字"), "四个字");  // fits: 30 <= 40
  // 四个字 (30) + 好 would reach 40: "好" overflows, "。" follows it -> break before "字".
  EXPECT_EQ(StringUtils::GetTrueLineString(label, "四个字好。再见"), "四个\n字好。再见");
  // The overflowing character is a bracket: the break moves back over the brackets before it.
  EXPECT_EQ(StringUtils::GetTrueLineString(label, "一二（（三四五"), "一二\n（（三四五");
  // The third bracket reaches 40, and the break moves back over all three to stand after the first
  // character.
  EXPECT_EQ(StringUtils::GetTrueLineString(label, "一（（（三"), "一\n（（（三");
  // Nothing special near the overflow: unchanged.
  EXPECT_EQ(StringUtils::GetTrueLineString(label, "一二三四五六"), "一二三四五六");
  // Index 3 is the second bracket. The search steps back while characters match the pattern, so
  // the newline goes in at index 2.
  EXPECT_EQ(StringUtils::InsertString("[()]", "ab((c", 3), "ab\n((c");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Found by fuzzing: an empty search text matched at the same place for ever.
TEST(StringUtilsTest, ReplaceAllWithAnEmptySearchTextChangesNothing) {
  EXPECT_EQ(StringUtils::ReplaceAll("abc", "", "x"), "abc");
  // The search text is taken literally: "." matches only dots, not every character.
  EXPECT_EQ(StringUtils::ReplaceAll("a.b.c", ".", "/"), "a/b/c");
}

}  // namespace
}  // namespace quorvel
