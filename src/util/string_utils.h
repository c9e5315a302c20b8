// StringUtils: text operations used all over the shell and by hot-fix code. The composing operations
// (LinkText and the short display forms) join through one shared builder, so a composed text costs
// one allocation: the result. They are main-thread only.
//
//   std::string line = StringUtils::LinkText("StringToInt error from ", text);
//   int n = StringUtils::StringToInt(" 42 ");          // 42; "12x" logs and gives 0; "" gives -1
//   std::string s = StringUtils::FormatString("%1/%2", {"3", "5"});
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/graphic.h"

namespace quorvel {


class StringUtils {
 public:
  static constexpr std::string_view COLON = ":";
  static constexpr std::string_view DIVIDE = "/";
  static constexpr std::string_view PERCENT = "%";
  static constexpr std::string_view BRACKET_SMALL_LEFT = "(";
  static constexpr std::string_view BRACKET_SMALL_RIGHT = ")";
  static constexpr std::string_view BRACKET_MIDDLE_LEFT = "[";
  static constexpr std::string_view BRACKET_MIDDLE_RIGHT = "]";
  static constexpr std::string_view MINUS = "-";
  static constexpr std::string_view ADD = "+";
  static constexpr std::string_view COMMA = ",";
  static constexpr std::string_view POINT = ".";
  static constexpr std::string_view UNDERLINE = "_";
  static constexpr std::string_view VERTICAL_LINE = "|";
  static constexpr std::string_view SEMICOLON = ";";
  static constexpr std::string_view RMB = "\uFFE5";
  static constexpr std::string_view CAESURA_SIGN = "\u3001";
  static constexpr std::string_view LOGIC_AND = "&";
  static constexpr std::string_view LOGIC_OR = "|";
  static constexpr std::string_view LOGIC_NOT = "!";
  static constexpr std::string_view LOGIC_EQUAL = "=";
  static constexpr std::string_view BLANK = " ";
  static constexpr std::string_view COMMA_UP_CHAR = "'";
  static constexpr std::string_view URL_QUESTION = "?";
  static constexpr char16_t VERTICAL_LINE_CHAR = 124;
  static constexpr char16_t PERCENT_CHAR = 37;
  static constexpr char16_t COMMA_CHAR = 44;
  static constexpr char16_t MINUS_CHAR = 45;
  static constexpr char16_t COLON_CHAR = 58;
  static constexpr char16_t POUND_CHAR = 35;
  static constexpr char16_t ADD_CHAR = 43;
  static constexpr char16_t SEMICOLON_CHAR = 59;
  static constexpr char16_t POINT_CHAR = 46;
  static constexpr char16_t MUL_CHAR = 42;

  // ---- Composing, through the shared builder
  // Pieces are texts (a null `const char*` or an empty optional adds nothing) or integers.
  template <class... Pieces>
  static std::string LinkText(const Pieces&... pieces) {
    std::string& b = stringBuilder();
    b.clear();
    (Append(b, pieces), ...);
    return std::string(b);
  }
  // The array form, as hot-fix code passes it; null elements arrive as empty optionals.
  static std::string LinkText(std::span<const std::optional<std::string>> strings);
  static std::string LinkText(const std::vector<std::optional<std::string>>& strings) {
    return LinkText(std::span<const std::optional<std::string>>(strings));
  }
  static std::string AddText(std::string_view str1, std::string_view str2) { return LinkText(str1, str2); }
  static std::string GetColor(std::string_view sText, std::string_view sColor);
  static std::string GetColor(std::int64_t oText, std::string_view sColor);
  static std::string GetBraceText(std::string_view str);
  static std::string GetPerText(std::string_view str);
  static std::string GetBracketsText(std::string_view sCur, std::string_view sMax);
  static std::string GetBracketsText(int iCur, int iMax);
  static std::string GetBracketsText(std::string_view sStr);
  static std::string GetDivideText(std::string_view sCur, std::string_view sMax);
  static std::string GetDivideText(int iCur, int iMax);
  static std::string GetColonText(std::string_view sPre, std::string_view sStd);

  // ---- Tolerant conversions: empty text gives the invalid value silently; bad text logs
  // "<Op> error from <text>" and gives 0 (false).
  static bool StringToBool(std::string_view str);
  static std::int32_t StringToInt(std::string_view str);
  static std::uint32_t StringToUInt(std::string_view str);
  static std::int64_t StringToLong(std::string_view str);
  static std::uint64_t StringToULong(std::string_view str);
  static float StringToFloat(std::string_view str);
  static double StringToDouble(std::string_view str);
  // Three comma-separated numbers; any other count gives the zero vector. A piece that is not a
  // number throws std::invalid_argument.
  static Vector3 StringToVector3(std::string_view str);

  // ---- Splitting and filling
  // Pieces between occurrences of `strSplit`, empty pieces kept. An empty separator gives the
  // whole source as the one piece.
  static std::vector<std::string> StringSplit(std::string_view strSource, std::string_view strSplit);
  static std::vector<std::string> StringSplit(std::string_view strSource, std::string_view strSplit,
                                              std::span<const std::string> attachArray);
  // Fills %1, %2, … (one-based, highest first); an empty optional leaves its placeholder.
  static std::string FormatString(std::string_view sTargetStr, std::span<const std::optional<std::string>> param);
  static std::string FormatString(std::string_view sTargetStr, std::initializer_list<std::optional<std::string>> param) {
    return FormatString(sTargetStr, std::span<const std::optional<std::string>>(param.begin(), param.size()));
  }
  static std::string FormatString(std::string_view sTargetStr, const std::vector<std::string>& param);

  // ---- Validation
  static bool IsNumber(std::string_view key);
  static bool IsInt(std::string_view value);
  static bool IsValidTabString(std::string_view str);

  // ---- Transforms
  static std::string TransformString(std::string_view str);
  static std::string GetTargetStr(std::string_view str);
  static std::string RemoveStringBlankSpace(std::string_view str);

  // ---- Hashing and Base64
  static std::string GetMd5Str(std::string_view str);
  static std::string IntToBase64String(int value);
  static int Base64StringToInt(std::string_view base64String);

  // ---- Line fitting for text labels
  static int GetStringLengthInText(std::string_view text, Font& font, int size);
  static std::string GetTrueLineString(const TextLabel& text, std::string_view strstr);
  // `regex` is a pattern; the line feed moves back over a run of matching characters before index.
  static std::string InsertString(std::string_view regex, std::string_view str, int index);

  // Replaces every occurrence of `from` (non-empty) by `to`.
  static std::string ReplaceAll(std::string_view str, std::string_view from, std::string_view to);

 private:
  static std::string& stringBuilder();

  static void Append(std::string& b, std::string_view s) { b.append(s); }
  static void Append(std::string& b, const std::string& s) { b.append(s); }
  static void Append(std::string& b, const char* s) {
    if (s) b.append(s);
  }
  static void Append(std::string& b, char c) { b.push_back(c); }
  static void Append(std::string& b, const std::optional<std::string>& s) {
    if (s) b.append(*s);
  }
  template <std::integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>)
  static void Append(std::string& b, T value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    b.append(buf, r.ptr);
  }
};

}  // namespace quorvel
