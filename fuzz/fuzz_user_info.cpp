// The user info record the login reply and the prefs hold.
#include "fuzz_input.h"
#include "util/json_parse_user_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)quorvel::JSONParseUserInfo::GetUserInfo(quorvel::fuzz::Text(data, size));
  } catch (const std::exception&) {
    // documented: a malformed answer throws
  }
  return 0;
}
