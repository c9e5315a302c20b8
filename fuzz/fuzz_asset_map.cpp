// The asset map's resourceinfo file: read, written and read again.
#include <stdexcept>

#include "content/r_asset_map_data.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  try {
    auto map = RAssetMapData::FromJson(fuzz::Text(data, size));
    if (!map) return 0;
    const std::string text = map->ToJson();
    auto again = RAssetMapData::FromJson(text);
    fuzz::Require(again && again->ToJson() == text, "a written map reads back the same");
  } catch (const std::runtime_error&) {
    // documented refusal
  }
  return 0;
}
