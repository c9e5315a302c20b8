// Rich-text and pattern utilities that hot-fix code feeds with server text. The first byte picks
// how the rest is split into a pattern and a subject.
#include "fuzz_input.h"
#include "platform/text/regex.h"
#include "util/string_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  if (size < 1) return 0;
  const std::string_view all = fuzz::Text(data + 1, size - 1);
  const std::size_t cut = all.empty() ? 0 : data[0] % (all.size() + 1);
  const std::string_view first = all.substr(0, cut), second = all.substr(cut);
  (void)StringUtils::GetColor(second, first);
  (void)StringUtils::GetBraceText(all);
  (void)StringUtils::GetBracketsText(all);
  (void)StringUtils::TransformString(all);
  (void)StringUtils::GetTargetStr(all);
  (void)StringUtils::RemoveStringBlankSpace(all);
  (void)StringUtils::StringSplit(second, first.empty() ? std::string_view(",") : first);
  (void)StringUtils::FormatString(second, {std::string(first), std::nullopt});
  (void)StringUtils::StringToInt(all);
  (void)StringUtils::StringToLong(all);
  (void)StringUtils::StringToDouble(all);
  try {
    (void)StringUtils::StringToVector3(all);
  } catch (const std::invalid_argument&) {
    // documented: a piece that is not a number throws
  }
  (void)StringUtils::IsNumber(all);
  (void)StringUtils::Base64StringToInt(all);
  (void)StringUtils::ReplaceAll(second, first, "x");
  try {
    const Regex pattern{std::string(first)};
    (void)pattern.IsMatch(second);
    (void)pattern.ReplaceAll(second, "$1");
    (void)StringUtils::InsertString(first, second, 1);
  } catch (const std::exception&) {
    // a pattern that does not compile is refused
  }
  return 0;
}
