/*
 * Converts text between UTF-8 and UTF-16, measures and cuts it by code units or terminal columns,
 * and finds where lines may break, with ICU doing the Unicode work. Both conversions call ICU
 * twice, first to learn the length and then to fill a string of that size. The column functions
 * share one walk over the code points.
 */
#include "platform/text/unicode.h"

#include <climits>
#include <stdexcept>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace quorvel::Unicode {

namespace {
constexpr UChar32 kReplacement = 0xFFFD;

// ICU takes int32_t lengths and reads -1 as "NUL-terminated", so a larger size must be refused
// rather than cast.
int32_t CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("text longer than 2 GB");
  return static_cast<int32_t>(size);
}
}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int32_t inLength = CheckedLength(utf8.size());
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), inLength, kReplacement, nullptr, &status);
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  // Measuring without a buffer leaves U_BUFFER_OVERFLOW_ERROR in status, and ICU functions do
  // nothing when entered with a failure, so it is reset before the second call.
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, &length, utf8.data(), inLength, kReplacement, nullptr, &status);
  // U_STRING_NOT_TERMINATED_WARNING is expected: the string holds exactly `length` units.
  if (U_FAILURE(status)) throw std::runtime_error(std::string("UTF-8 to UTF-16: ") + u_errorName(status));
  return out;
}

std::string ToUtf8(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  const int32_t inLength = CheckedLength(utf16.size());
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(nullptr, 0, &length, utf16.data(), inLength, kReplacement, nullptr, &status);
  std::string out(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), length, &length, utf16.data(), inLength, kReplacement, nullptr, &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("UTF-16 to UTF-8: ") + u_errorName(status));
  return out;
}

// Runs just the measuring step of ToUtf16, so no string is built: "标题" is 6 bytes in and 2 units
// out.
std::size_t Utf16Length(std::string_view utf8) {
  if (utf8.empty()) return 0;
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), CheckedLength(utf8.size()), kReplacement, nullptr,
                       &status);
  return static_cast<std::size_t>(length);
}

namespace {
int CodePointWidth(UChar32 c) {
  if (c < 0) return 1;  // malformed: shown as one replacement character
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  // Marks are tested before the East Asian width because some, such as U+3099, are themselves
  // classed as wide.
  const auto category = static_cast<UCharCategory>(u_charType(c));
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) return 0;
  const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

// Walks the text's code points until `stop` says so; returns the byte offset reached.
template <class Stop>
std::size_t WalkWidths(std::string_view utf8, Stop stop) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = CheckedLength(utf8.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    // U8_NEXT moves i past the code point and sets c negative for malformed bytes; start keeps the
    // offset before it, so a stop leaves that character out.
    U8_NEXT(bytes, i, length, c);
    if (stop(CodePointWidth(c))) return static_cast<std::size_t>(start);
  }
  return utf8.size();
}
}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  WalkWidths(utf8, [&](int w) {
    width += static_cast<std::size_t>(w);
    return false;
  });
  return width;
}

std::string_view FitToWidth(std::string_view utf8, std::size_t columns) {
  std::size_t width = 0;
  // With 3 columns, "标题" stops at byte 3: the first character makes 2, the second would make 4. A
  // width of 0 never overflows, so combining marks stay with their base character. The result
  // points into the caller's bytes.
  return utf8.substr(0, WalkWidths(utf8, [&](int w) {
                       if (width + static_cast<std::size_t>(w) > columns) return true;
                       width += static_cast<std::size_t>(w);
                       return false;
                     }));
}

std::string Utf16Prefix(std::string_view utf8, std::size_t count) {
  std::u16string units = ToUtf16(utf8);
  if (units.size() <= count) return std::string(utf8);
  units.resize(count);
  // The cut may fall inside a surrogate pair: 'a' followed by U+1F600, cut to 2 units, ends in a
  // lone high surrogate, which ToUtf8 would turn into U+FFFD. Dropping it leaves "a".
  if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
  return ToUtf8(units);
}

namespace {
// One line break iterator per thread: opening one loads and compiles its rules.
struct LineIterator {
  UBreakIterator* it{nullptr};
  LineIterator() {
    UErrorCode status = U_ZERO_ERROR;
    it = ubrk_open(UBRK_LINE, "zh", nullptr, 0, &status);
    if (U_FAILURE(status)) it = nullptr;
  }
  ~LineIterator() {
    if (it) ubrk_close(it);
  }
  LineIterator(const LineIterator&) = delete;
  LineIterator& operator=(const LineIterator&) = delete;
};
}  // namespace

std::vector<std::size_t> LineBreakOffsets(std::string_view utf8) {
  std::vector<std::size_t> out;
  if (utf8.empty()) return out;
  thread_local LineIterator line;
  if (!line.it) throw std::runtime_error("ICU: no line break iterator");
  UErrorCode status = U_ZERO_ERROR;
  UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
  // A new text puts the iterator at 0, so the first ubrk_next gives the first break after the
  // start: "ab cd" yields 3 and 5, and 5, the end, is dropped.
  ubrk_setUText(line.it, text, &status);
  if (U_SUCCESS(status)) {
    // Offsets of a UTF-8 text are its byte offsets.
    for (int32_t at = ubrk_next(line.it); at != UBRK_DONE; at = ubrk_next(line.it))
      if (at > 0 && static_cast<std::size_t>(at) < utf8.size()) out.push_back(static_cast<std::size_t>(at));
  }
  // The iterator must not keep a text about to go.
  UErrorCode ignored = U_ZERO_ERROR;
  ubrk_setText(line.it, u"", 0, &ignored);
  utext_close(text);
  // Checked after the clean-up so that the text is closed on failure too; the reset above has its
  // own status.
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU line breaks: ") + u_errorName(status));
  return out;
}

}  // namespace quorvel::Unicode
