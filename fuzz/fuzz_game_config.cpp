// game.json: parsed and mapped onto the configuration record.
#include "core/config_data.h"
#include "fuzz_input.h"
#include "platform/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  if (auto json = JsonValue::Parse(fuzz::Text(data, size))) (void)ConfigData::FromJson(*json);
  return 0;
}
