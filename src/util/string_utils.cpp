/*
 * Converts text to numbers and flags, builds short display strings, splits and replaces text, and
 * breaks a line that is too wide for its label. The scalar conversions share Convert, which
 * settles empty and malformed input in one place and takes the parser as an argument. Composed
 * strings pass through LinkText, which clears and refills one static string and hands back a copy.
 * Line breaking counts in UTF-16 units and converts back to UTF-8 at the end.
 */
#include "util/string_utils.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "logging/log_utils.h"
#include "platform/crypto/crypto.h"
#include "platform/text/locale_format.h"
#include "platform/text/regex.h"
#include "platform/text/unicode.h"

namespace quorvel {

namespace {

// The white space that .NET-style number parsing trims: tab to carriage return, and space.
std::string_view TrimNumberWhite(std::string_view s) {
  auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!s.empty() && white(s.front())) s.remove_prefix(1);
  while (!s.empty() && white(s.back())) s.remove_suffix(1);
  return s;
}

// Integer text: optional white space, optional sign, ASCII digits. nullopt when malformed or out of
// range for T.
template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  std::string_view s = TrimNumberWhite(text);
  bool negative = false;
  // One sign at most is taken off here. The rest is read as unsigned, so a second sign, as in
  // "+-5", stops from_chars and the text is rejected.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  // Both checks are needed: ec reports missing digits or a magnitude above 64 bits, while ptr
  // short of the end reports trailing text, as in "12x".
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  if (!negative) {
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(magnitude);
  }
  if (magnitude == 0) return T{0};  // "-0" is zero, for unsigned types too
  if constexpr (std::is_unsigned_v<T>) {
    return std::nullopt;
  } else {
    // The negative range reaches one further than the positive: for 32 bits the limit is
    // 2147483648. Negating magnitude - 1 and then subtracting 1 gets there without overflow, even
    // for the lowest 64-bit value, whose magnitude does not fit in int64_t.
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;
    if (magnitude > limit) return std::nullopt;
    return static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1);
  }
}

// Only text of length zero gives emptyValue. White space alone still reaches the parser, and
// ParseInteger rejects it, so for StringToInt " " is logged and gives 0 where "" gives -1.
template <class T>
T Convert(std::string_view str, T emptyValue, std::string_view op, std::optional<T> (*parse)(std::string_view)) {
  if (str.empty()) return emptyValue;
  if (auto v = parse(str)) return *v;
  LogUtils::LogError(StringUtils::LinkText(op, " error from ", str));
  return T{};
}

// Trims NUL characters as well as white space from both ends, then compares the whole word, so "1"
// or "yes" counts as malformed.
std::optional<bool> ParseBool(std::string_view text) {
  auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\0'; };
  std::string_view s = text;
  while (!s.empty() && white(s.front())) s.remove_prefix(1);
  while (!s.empty() && white(s.back())) s.remove_suffix(1);
  // Only a is lowered, so b must be passed in lower case. The size test comes first and keeps b[i]
  // in range.
  auto equalsIgnoreCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
  };
  if (equalsIgnoreCase(s, "true")) return true;
  if (equalsIgnoreCase(s, "false")) return false;
  return std::nullopt;
}

std::optional<float> ParseFloat(std::string_view s) {
  auto d = LocaleFormat::ParseDouble(s);
  if (!d) return std::nullopt;
  return static_cast<float>(*d);
}

std::optional<double> ParseDouble(std::string_view s) { return LocaleFormat::ParseDouble(s); }

// Compiled on the first call and reused by later ones.
const Regex& BlankSpace() {
  static const Regex r(R"(\s)");
  return r;
}

}  // namespace

// Each call returns the same string, whose content lasts only until the next composing call.
// LinkText therefore returns a copy, not this reference.
std::string& StringUtils::stringBuilder() {
  static std::string builder;
  return builder;
}

std::string StringUtils::LinkText(std::span<const std::optional<std::string>> strings) {
  std::string& b = stringBuilder();
  b.clear();
  for (const auto& s : strings) Append(b, s);
  return std::string(b);
}

// The text is closed by "[-]": "Hi" with "FF0000" gives "[FF0000]Hi[-]".
std::string StringUtils::GetColor(std::string_view sText, std::string_view sColor) {
  return LinkText(BRACKET_MIDDLE_LEFT, sColor, BRACKET_MIDDLE_RIGHT, sText, BRACKET_MIDDLE_LEFT, MINUS,
                  BRACKET_MIDDLE_RIGHT);
}
std::string StringUtils::GetColor(std::int64_t oText, std::string_view sColor) {
  return LinkText(BRACKET_MIDDLE_LEFT, sColor, BRACKET_MIDDLE_RIGHT, oText, BRACKET_MIDDLE_LEFT, MINUS,
                  BRACKET_MIDDLE_RIGHT);
}
std::string StringUtils::GetBraceText(std::string_view str) {
  return LinkText(BRACKET_SMALL_LEFT, str, BRACKET_SMALL_RIGHT);
}
std::string StringUtils::GetPerText(std::string_view str) { return LinkText(str, PERCENT); }
std::string StringUtils::GetBracketsText(std::string_view sCur, std::string_view sMax) {
  return LinkText(BRACKET_SMALL_LEFT, sCur, DIVIDE, sMax, BRACKET_SMALL_RIGHT);
}
std::string StringUtils::GetBracketsText(int iCur, int iMax) {
  return LinkText(BRACKET_SMALL_LEFT, iCur, DIVIDE, iMax, BRACKET_SMALL_RIGHT);
}
// The one-argument form uses square brackets, unlike the two-argument forms: "x" gives "[x]",
// while 3 and 5 give "(3/5)".
std::string StringUtils::GetBracketsText(std::string_view sStr) {
  return LinkText(BRACKET_MIDDLE_LEFT, sStr, BRACKET_MIDDLE_RIGHT);
}
std::string StringUtils::GetDivideText(std::string_view sCur, std::string_view sMax) {
  return LinkText(sCur, DIVIDE, sMax);
}
std::string StringUtils::GetDivideText(int iCur, int iMax) { return LinkText(iCur, DIVIDE, iMax); }
std::string StringUtils::GetColonText(std::string_view sPre, std::string_view sStd) {
  return LinkText(sPre, COLON, sStd);
}

bool StringUtils::StringToBool(std::string_view str) { return Convert<bool>(str, false, "StringToBool", ParseBool); }
// The text "-1" parses to the same value that empty text gives, so a caller that must tell them
// apart has to test for empty text first.
std::int32_t StringUtils::StringToInt(std::string_view str) {
  return Convert<std::int32_t>(str, -1, "StringToInt", ParseInteger<std::int32_t>);
}
// Empty text gives the largest value of the type. "-1" does not: ParseInteger rejects it for
// unsigned types, so it is logged and gives 0.
std::uint32_t StringUtils::StringToUInt(std::string_view str) {
  return Convert<std::uint32_t>(str, 4294967295u, "StringToUInt", ParseInteger<std::uint32_t>);
}
std::int64_t StringUtils::StringToLong(std::string_view str) {
  return Convert<std::int64_t>(str, -1, "StringToLong", ParseInteger<std::int64_t>);
}
std::uint64_t StringUtils::StringToULong(std::string_view str) {
  return Convert<std::uint64_t>(str, 18446744073709551615ull, "StringToULong", ParseInteger<std::uint64_t>);
}
float StringUtils::StringToFloat(std::string_view str) { return Convert<float>(str, -1.0f, "StringToFloat", ParseFloat); }
double StringUtils::StringToDouble(std::string_view str) {
  return Convert<double>(str, -1.0, "StringToDouble", ParseDouble);
}

// A wrong count returns before any piece is parsed and logs nothing: "1,2" has two pieces and
// empty text has one, so both give the zero vector.
Vector3 StringUtils::StringToVector3(std::string_view str) {
  auto pieces = StringSplit(str, COMMA);
  if (pieces.size() != 3) return {};
  float v[3];
  for (int i = 0; i < 3; ++i) {
    auto d = LocaleFormat::ParseDouble(pieces[i]);
    if (!d) throw std::invalid_argument(LinkText("not a number: ", pieces[i]));
    v[i] = static_cast<float>(*d);
  }
  return {v[0], v[1], v[2]};
}

std::vector<std::string> StringUtils::StringSplit(std::string_view strSource, std::string_view strSplit) {
  std::vector<std::string> out;
  // find would report an empty separator at start every time and start would never advance, so
  // this case must leave before the loop.
  if (strSplit.empty()) {
    out.emplace_back(strSource);
    return out;
  }
  std::size_t start = 0;
  for (std::size_t p; (p = strSource.find(strSplit, start)) != std::string_view::npos; start = p + strSplit.size())
    out.emplace_back(strSource.substr(start, p - start));
  // The tail is added even when it is empty, so n separators give n + 1 pieces: "a,,b" gives "a",
  // "" and "b", and an empty source gives one empty piece.
  out.emplace_back(strSource.substr(start));
  return out;
}

std::vector<std::string> StringUtils::StringSplit(std::string_view strSource, std::string_view strSplit,
                                                  std::span<const std::string> attachArray) {
  // The attached elements come first; the new pieces follow them.
  std::vector<std::string> out(attachArray.begin(), attachArray.end());
  for (auto& piece : StringSplit(strSource, strSplit)) out.push_back(std::move(piece));
  return out;
}

std::string StringUtils::ReplaceAll(std::string_view str, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(str);  // an empty text is found everywhere: it would never end
  std::string out;
  out.reserve(str.size());
  std::size_t start = 0;
  // The search resumes in the source after the match, not in the output, so inserted text is not
  // matched again: replacing "a" by "aa" in "aa" gives "aaaa" and ends.
  for (std::size_t p; (p = str.find(from, start)) != std::string_view::npos; start = p + from.size()) {
    out.append(str.substr(start, p - start));
    out.append(to);
  }
  out.append(str.substr(start));
  return out;
}

std::string StringUtils::FormatString(std::string_view sTargetStr, std::span<const std::optional<std::string>> param) {
  std::string result(sTargetStr);  // a builder of its own, not the shared one
  // Counting down keeps "%1" from taking the start of "%10": with "x" filled in first, "%10" would
  // turn into "x0". An empty param skips the loop and leaves the text unchanged.
  for (std::size_t k = param.size(); k >= 1; --k) {
    if (!param[k - 1]) continue;
    std::string placeholder(PERCENT);
    placeholder += std::to_string(k);
    result = ReplaceAll(result, placeholder, *param[k - 1]);
  }
  return result;
}

std::string StringUtils::FormatString(std::string_view sTargetStr, const std::vector<std::string>& param) {
  // Each string becomes a filled optional, so an empty string here erases its placeholder instead
  // of leaving it in the text.
  std::vector<std::optional<std::string>> wrapped(param.begin(), param.end());
  return FormatString(sTargetStr, wrapped);
}

bool StringUtils::IsNumber(std::string_view key) {
  if (key.empty()) return false;
  static const Regex number(R"(^\d+$)");
  return number.IsMatch(key);
}

// The digits are optional in the pattern, so empty text and a lone sign match too, and no range is
// checked.
bool StringUtils::IsInt(std::string_view value) {
  static const Regex integer(R"(^[+-]?\d*$)");
  return integer.IsMatch(value);
}

bool StringUtils::IsValidTabString(std::string_view str) { return !str.empty() && str != "-1"; }

std::string StringUtils::TransformString(std::string_view str) {
  return ReplaceAll(ReplaceAll(str, "&n", "\n"), "&r", " ");
}

// The passes run in order, so "#$" is taken before "$#" where they overlap: "#$#" gives "<#".
// Spaces become no-break spaces, and a backslash followed by n becomes a line feed.
std::string StringUtils::GetTargetStr(std::string_view str) {
  std::string s = ReplaceAll(str, "#$", "<");
  s = ReplaceAll(s, "$#", ">");
  s = ReplaceAll(s, " ", "\u00A0");
  return ReplaceAll(s, "\\n", "\n");
}

std::string StringUtils::RemoveStringBlankSpace(std::string_view str) { return BlankSpace().ReplaceAll(str, ""); }

// Hashes the bytes as they are. Tools::GetStringMd5 first replaces characters outside ASCII and
// writes the other letter case, so the two results are not interchangeable.
std::string StringUtils::GetMd5Str(std::string_view str) {
  return Crypto::ToHex(Crypto::Md5Digest(AsBytes(str)), true);
}

// Encodes the decimal text, not the binary value: 5 becomes "5" and then "NQ==".
std::string StringUtils::IntToBase64String(int value) {
  try {
    return Crypto::Base64Encode(AsBytes(std::to_string(value)));
  } catch (...) {
    return Crypto::Base64Encode(AsBytes("0"));
  }
}

int StringUtils::Base64StringToInt(std::string_view base64String) {
  try {
    auto bytes = Crypto::Base64Decode(base64String);
    if (!bytes) return 0;
    // The decoded bytes are read as decimal text, so StringToInt's rules apply: zero bytes give
    // -1, and malformed digits are logged and give 0.
    return StringToInt(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  } catch (...) {
    return 0;
  }
}

// Adds up the advance of each UTF-16 unit; a unit without one adds nothing. GetTrueLineString
// reads advances itself after this call, which has by then requested the same characters at the
// same size.
int StringUtils::GetStringLengthInText(std::string_view text, Font& font, int size) {
  std::u16string units = Unicode::ToUtf16(text);
  font.RequestCharacters(units, size);
  int total = 0;
  for (char16_t c : units)
    if (auto advance = font.GetCharacterAdvance(c, size)) total += *advance;
  return total;
}

// Inserts at most one line feed, and only where a bracket or punctuation mark stands at or just
// after an overflowing unit. Text that has no font, fits, or offers no such place comes back
// unchanged.
std::string StringUtils::GetTrueLineString(const TextLabel& text, std::string_view strstr) {
  if (!text.font) return std::string(strstr);
  Font& font = *text.font;
  const int size = text.fontSize;
  const int total = GetStringLengthInText(strstr, font, size);
  const int w = static_cast<int>(std::floor(text.rectWidth));
  if (w < 0 || total <= w) return std::string(strstr);

  static const Regex brackets("[【】（）()《》]");
  static const Regex punctuation("[，,。.!！?？]");
  const std::u16string units = Unicode::ToUtf16(strstr);
  auto is = [&](const Regex& r, std::size_t i) { return r.IsMatch(Unicode::ToUtf8(units.substr(i, 1))); };
  auto isAtOrNext = [&](const Regex& r, std::size_t i) { return is(r, i) || (i + 1 < units.size() && is(r, i + 1)); };

  int acc = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const int cw = font.GetCharacterAdvance(units[i], size).value_or(0);
    // A unit that lands exactly on the width already counts as overflowing. With w 100 and
    // advances of 20, units 0 to 3 bring acc to 80 and unit 4 is the first to fail. Failing units
    // are not added to acc, so the search goes on from there.
    if (acc + cw < w) {
      acc += cw;
      continue;
    }
    // The first character already overflows: there is no earlier place for the break.
    if (i == 0) {
      if (isAtOrNext(brackets, 0) || isAtOrNext(punctuation, 0)) return std::string(strstr);
      continue;
    }
    if (isAtOrNext(brackets, i)) return InsertString("[【】（）()《》]", strstr, static_cast<int>(i) - 1);
    // The feed goes before the unit ahead of i, so the mark does not start the new line: if
    // "abcd,e" overflows at the comma, i is 4 and the result is "abc", a feed, then "d,e".
    if (isAtOrNext(punctuation, i)) {
      std::u16string out = units;
      out.insert(i - 1, 1, u'\n');
      return Unicode::ToUtf8(out);
    }
  }
  return std::string(strstr);
}

std::string StringUtils::InsertString(std::string_view regex, std::string_view str, int index) {
  const Regex r(regex);
  std::u16string units = Unicode::ToUtf16(str);
  // Clamping accepts an index outside the text. The walk back stops at 1, so it does not carry the
  // feed to the very front: for "ab((c" with index 4 and a pattern matching "(", p goes from 4 to
  // 2, ahead of both brackets.
  int p = std::clamp(index, 0, static_cast<int>(units.size()));
  while (p - 1 >= 1 && r.IsMatch(Unicode::ToUtf8(units.substr(p - 1, 1)))) --p;
  units.insert(static_cast<std::size_t>(p), 1, u'\n');
  return Unicode::ToUtf8(units);
}

}  // namespace quorvel
