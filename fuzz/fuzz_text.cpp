// Text that the shell draws or hands across JNI: UTF-8 and UTF-16 conversions, terminal widths and
// the rich-text tags of labels, over any bytes.
#include "engine/ui/rich_text.h"
#include "fuzz_input.h"
#include "platform/text/unicode.h"

// Checks that the text helpers agree with each other on the same input: lengths against
// conversions, shortened texts against their limits, and parsed runs against the source size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view text = fuzz::Text(data, size);
  const std::u16string units = Unicode::ToUtf16(text);
  fuzz::Require(units.size() == Unicode::Utf16Length(text), "the UTF-16 length agrees with the conversion");
  const std::string back = Unicode::ToUtf8(units);
  // Compared as UTF-16 rather than with the input bytes, which may be malformed UTF-8 and need not
  // come back unchanged.
  fuzz::Require(Unicode::ToUtf16(back) == units, "UTF-8 from UTF-16 converts back to the same units");
  const std::size_t half = units.size() / 2;
  // At most, not exactly: a single emoji takes two units, so half is 1 and the prefix has to be
  // empty rather than split the pair.
  fuzz::Require(Unicode::Utf16Length(Unicode::Utf16Prefix(text, half)) <= half, "a prefix stays within its count");
  const std::size_t columns = Unicode::DisplayWidth(text);
  fuzz::Require(Unicode::DisplayWidth(Unicode::FitToWidth(text, columns / 2)) <= columns / 2, "a fitted text fits");
  std::size_t runs = 0;
  for (const RichTextRun& run : ParseRichText(text)) {
    fuzz::Require(run.text.size() <= text.size(), "a run is no longer than its source");
    fuzz::Require(!run.size || (*run.size >= 1 && *run.size <= 512), "sizes stay in range");
    ++runs;
  }
  fuzz::Require(runs <= text.size() + 1, "no more runs than characters");
  return 0;
}
