#include "platform/text/locale_format.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include <unicode/datefmt.h>
#include <unicode/fmtable.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace quorvel::LocaleFormat {

namespace {

std::string DeviceLocaleName() {
  std::string name;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      name = value;
      break;
    }
  }
  name = name.substr(0, name.find_first_of(".@"));  // "de_DE.UTF-8@euro" -> "de_DE"
  if (name.empty() || name == "C" || name == "POSIX") return "en_US";
  return name;
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString PatternOf(const icu::DateFormat* format) {
  icu::UnicodeString pattern;
  if (const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format)) simple->toPattern(pattern);
  return pattern;
}

bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\u00A0' || unit == u'\u202F'; }

// Rewrites an ICU date pattern for the general form: a two-letter year becomes four letters, time-zone
// fields go, and no-break spaces become plain spaces. Quoted literals stay as they are.
icu::UnicodeString GeneralPattern(const icu::UnicodeString& pattern) {
  static constexpr std::u16string_view kZoneLetters = u"zZvVOXx";
  icu::UnicodeString out;
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length();) {
    const char16_t unit = pattern.charAt(i);
    if (unit == u'\'') quoted = !quoted;
    if (quoted || unit == u'\'') {
      out.append(unit);
      ++i;
      continue;
    }
    int32_t run = 1;
    while (i + run < pattern.length() && pattern.charAt(i + run) == unit) ++run;
    if (unit == u'y' && run == 2) {
      out.append(u"yyyy");
    } else if (kZoneLetters.find(unit) != std::u16string_view::npos) {
      // dropped, together with the space before it (below)
    } else if (IsSpace(unit)) {
      out.append(u' ');
      run = 1;
    } else {
      out.append(pattern, i, run);
    }
    i += run;
  }
  // Collapse the spaces a dropped field leaves behind.
  icu::UnicodeString tidy;
  for (int32_t i = 0; i < out.length(); ++i) {
    const char16_t unit = out.charAt(i);
    if (unit == u' ' && (tidy.isEmpty() || tidy.charAt(tidy.length() - 1) == u' ')) continue;
    tidy.append(unit);
  }
  while (!tidy.isEmpty() && tidy.charAt(tidy.length() - 1) == u' ') tidy.truncate(tidy.length() - 1);
  return tidy;
}

// The formatters of the current locale. ICU formatters are not safe to share between threads, so
// every use holds the mutex; GeneralDateTimeNow avoids it with a per-thread cache.
struct State {
  std::mutex mutex;
  bool ready{false};
  std::string localeName;
  std::string timeZone;
  std::unique_ptr<icu::SimpleDateFormat> dateTime;
  std::unique_ptr<icu::SimpleDateFormat> iso;
  std::unique_ptr<icu::NumberFormat> parser;
  std::map<int, icu::number::LocalizedNumberFormatter> numbers;  // by fraction digits
  std::atomic<unsigned> generation{0};  // bumped when the locale changes, to drop per-thread caches
};

State& GetState() {
  static State state;
  return state;
}

// Called with the mutex held.
void Prepare(State& state) {
  if (state.ready) return;
  if (state.localeName.empty()) state.localeName = DeviceLocaleName();
  const icu::Locale locale(state.localeName.c_str());
  std::unique_ptr<icu::DateFormat> date(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
  icu::UnicodeString pattern = GeneralPattern(PatternOf(date.get()));
  pattern.append(u' ').append(GeneralPattern(PatternOf(time.get())));
  UErrorCode status = U_ZERO_ERROR;
  state.dateTime = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  if (U_FAILURE(status)) {
    // A locale without usable patterns still gets a readable stamp.
    status = U_ZERO_ERROR;
    state.dateTime = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd HH:mm:ss"), status);
  }
  status = U_ZERO_ERROR;
  state.iso = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd'T'HH:mm:ss.SSSXXX"),
                                                     icu::Locale::getRoot(), status);
  if (!state.timeZone.empty()) {
    state.iso->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(state.timeZone)));
    state.dateTime->adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(state.timeZone)));
  }
  status = U_ZERO_ERROR;
  state.parser.reset(icu::NumberFormat::createInstance(locale, status));
  if (U_FAILURE(status)) state.parser.reset();
  // Strict parsing keeps grouping separators in their places and refuses "1 2" as twelve.
  if (state.parser) state.parser->setLenient(false);
  state.numbers.clear();
  state.ready = true;
}

std::string FormatLocked(State& state, std::chrono::system_clock::time_point when) {
  Prepare(state);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  icu::UnicodeString text;
  state.dateTime->format(static_cast<UDate>(ms), text);
  return ToUtf8(text);
}

bool EqualsIgnoreCase(const icu::UnicodeString& text, int32_t start, const char16_t* word) {
  icu::UnicodeString tail(text, start);
  return tail.caseCompare(icu::UnicodeString(word), U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace

std::string IsoDateTime(std::chrono::system_clock::time_point when) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  Prepare(state);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  icu::UnicodeString text;
  state.iso->format(static_cast<UDate>(ms), text);
  return ToUtf8(text);
}

namespace {
// A text of one whole second, kept per thread: formatted once per second, and again after a locale
// change.
struct SecondText {
  long long second{LLONG_MIN};
  unsigned generation{0};
  std::string text;
  // True when the text is not that of `second` under the current locale; then it counts as renewed.
  bool Renew(std::chrono::sys_seconds at) {
    const unsigned now = GetState().generation.load(std::memory_order_acquire);
    if (at.time_since_epoch().count() == second && now == generation) return false;
    second = at.time_since_epoch().count();
    generation = now;
    return true;
  }
};
}  // namespace

const std::string& IsoDateTimeNow() { return IsoDateTimeAt(std::chrono::system_clock::now()); }

const std::string& IsoDateTimeAt(std::chrono::system_clock::time_point now) {
  // Every log line asks for this; the ICU pass costs microseconds, so each second is formatted once
  // and only its milliseconds are written in per call.
  thread_local SecondText cache;
  thread_local std::size_t millis = std::string::npos;  // where "SSS" stands in the cached text
  thread_local std::string text;
  const auto second = std::chrono::floor<std::chrono::seconds>(now);
  if (cache.Renew(second)) {
    cache.text = IsoDateTime(second);
    const std::size_t dot = cache.text.find('.');
    millis = dot != std::string::npos && cache.text.compare(dot + 1, 3, "000") == 0 ? dot + 1 : std::string::npos;
  }
  if (millis == std::string::npos) {
    text = IsoDateTime(now);
    return text;
  }
  // The second's text is only ever handed out with its milliseconds written in, so they go in place.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - second).count();
  cache.text[millis] = static_cast<char>('0' + ms / 100);
  cache.text[millis + 1] = static_cast<char>('0' + ms / 10 % 10);
  cache.text[millis + 2] = static_cast<char>('0' + ms % 10);
  return cache.text;
}

std::string GeneralDateTime(std::chrono::system_clock::time_point when) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  return FormatLocked(state, when);
}

const std::string& GeneralDateTimeNow() { return GeneralDateTimeAt(std::chrono::system_clock::now()); }

const std::string& GeneralDateTimeAt(std::chrono::system_clock::time_point when) {
  thread_local SecondText cache;
  const auto now = std::chrono::floor<std::chrono::seconds>(when);
  if (cache.Renew(now)) cache.text = GeneralDateTime(now);
  return cache.text;
}

std::size_t GeneralDateTimeColons() {
  thread_local unsigned generation = 0;
  thread_local std::size_t colons = std::string::npos;
  const unsigned now = GetState().generation.load(std::memory_order_acquire);
  if (colons == std::string::npos || now != generation) {
    const std::string& text = GeneralDateTimeNow();
    colons = static_cast<std::size_t>(std::count(text.begin(), text.end(), ':'));
    generation = now;
  }
  return colons;
}

std::string Number(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 99);
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  Prepare(state);
  auto found = state.numbers.find(decimals);
  if (found == state.numbers.end()) {
    found = state.numbers
                .emplace(decimals, icu::number::NumberFormatter::withLocale(icu::Locale(state.localeName.c_str()))
                                       .precision(icu::number::Precision::fixedFraction(decimals))
                                       .grouping(UNUM_GROUPING_ON_ALIGNED)
                                       .roundingMode(UNUM_ROUND_HALFUP))
                .first;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = found->second.formatDouble(value, status).toString(status);
  if (U_FAILURE(status)) return std::to_string(value);
  return ToUtf8(text);
}

std::optional<double> ParseDouble(std::string_view text) {
  icu::UnicodeString input =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  int32_t start = 0, end = input.length();
  while (start < end && u_isUWhiteSpace(input.char32At(start))) start = input.moveIndex32(start, 1);
  while (end > start && u_isUWhiteSpace(input.char32At(input.moveIndex32(end, -1)))) end = input.moveIndex32(end, -1);
  input = icu::UnicodeString(input, start, end - start);
  if (input.isEmpty()) return std::nullopt;

  // ICU's parser refuses a leading plus sign; read it here and refuse a second sign after it.
  double sign = 1;
  int32_t body = 0;
  if (input.charAt(0) == u'+' || input.charAt(0) == u'-') {
    sign = input.charAt(0) == u'-' ? -1 : 1;
    body = 1;
    if (body == input.length() || input.charAt(body) == u'+' || input.charAt(body) == u'-') return std::nullopt;
  }
  if (EqualsIgnoreCase(input, body, u"infinity") || EqualsIgnoreCase(input, body, u"\u221E")) {
    return sign * HUGE_VAL;
  }
  if (EqualsIgnoreCase(input, body, u"nan")) return std::numeric_limits<double>::quiet_NaN();

  State& state = GetState();
  std::lock_guard lock(state.mutex);
  Prepare(state);
  if (!state.parser) return std::nullopt;
  icu::Formattable result;
  icu::ParsePosition position(0);
  const icu::UnicodeString number(input, body);
  state.parser->parse(number, result, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != number.length()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const double value = result.getDouble(status);
  if (U_FAILURE(status)) return std::nullopt;
  return sign * value;
}

long long MillisecondsSinceLocalEpoch() {
  std::tm epoch{};
  epoch.tm_year = 70;
  epoch.tm_mday = 1;
  epoch.tm_isdst = -1;
  const std::time_t localEpoch = std::mktime(&epoch);  // UTC seconds of local 1970-01-01 00:00
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return now - static_cast<long long>(localEpoch) * 1000;
}

void SetLocaleForTesting(std::string_view locale, std::string_view timeZone) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.localeName = std::string(locale);
  state.timeZone = std::string(timeZone);
  state.ready = false;
  state.generation.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace quorvel::LocaleFormat
