#include "platform/text/regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace quorvel {

// A compiled RegexPattern is immutable and may be shared between threads; each call makes its own
// matcher.
struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;

  std::unique_ptr<icu::RegexMatcher> Matcher(const icu::UnicodeString& input) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status)) throw RegexError(std::string("regular expression matcher: ") + u_errorName(status));
    return matcher;
  }
};

Regex::Regex(std::string_view pattern) : m_impl(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  // UNIX_LINES: only "\n" ends a line, so `$` matches at the end or before a final line feed and `.`
  // matches everything but a line feed. ICU's \d, \w and \s already follow Unicode properties, and
  // "[\w-\.]" already reads as word characters, '-' and '.'.
  m_impl->pattern.reset(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
      UREGEX_UNIX_LINES, where, status));
  if (U_FAILURE(status)) {
    throw RegexError("malformed regular expression \"" + std::string(pattern) + "\": " + u_errorName(status) +
                     " at offset " + std::to_string(where.offset));
  }
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

namespace {
icu::UnicodeString FromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}
}  // namespace

bool Regex::IsMatch(std::string_view text) const {
  const icu::UnicodeString input = FromUtf8(text);
  auto matcher = m_impl->Matcher(input);
  UErrorCode status = U_ZERO_ERROR;
  const bool found = matcher->find(0, status);
  if (U_FAILURE(status)) throw RegexError(std::string("regular expression search: ") + u_errorName(status));
  return found;
}

std::string Regex::ReplaceAll(std::string_view text, std::string_view replacement) const {
  const icu::UnicodeString input = FromUtf8(text);
  // ICU gives '$' (group references) and '\' a meaning in replacements; escape both to keep it literal.
  const icu::UnicodeString given = FromUtf8(replacement);
  icu::UnicodeString literal;
  for (int32_t i = 0; i < given.length(); ++i) {
    const char16_t unit = given.charAt(i);
    if (unit == u'$' || unit == u'\\') literal.append(u'\\');
    literal.append(unit);
  }
  auto matcher = m_impl->Matcher(input);
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString result = matcher->replaceAll(literal, status);
  if (U_FAILURE(status)) throw RegexError(std::string("regular expression replace: ") + u_errorName(status));
  std::string out;
  result.toUTF8String(out);
  return out;
}

}  // namespace quorvel
