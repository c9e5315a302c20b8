// JSON texts as host messages and stored records carry them: what parses, dumps and parses back equal.
#include "fuzz_input.h"
#include "platform/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  auto json = JsonValue::Parse(fuzz::Text(data, size));
  if (!json) return 0;
  const std::string text = json->Dump();
  auto again = JsonValue::Parse(text);
  fuzz::Require(again.has_value(), "a dumped value parses");
  fuzz::Require(again->Dump() == text, "a dumped value dumps the same");
  return 0;
}
