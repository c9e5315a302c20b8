// The version check's reply: decoded, and each entry's version passed through the main-version rules.
#include "core/game_config.h"
#include "fuzz_input.h"
#include "launch/update_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  auto reply = UpdateDatas::FromJson(fuzz::Text(data, size));
  if (reply && reply->data)
    for (const auto& entry : *reply->data)
      if (entry) {
        (void)GameConfig::GetMainVersion(entry->version);
        (void)GameConfig::MainVersionPair(entry->version);
      }
  (void)GameConfig::GetMainVersion(fuzz::Text(data, size));  // the serverVersion record's text
  return 0;
}
