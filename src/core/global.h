// Global: the product's method name, the process-wide random generator, and names shared with
// hot-fix code and the packaged content.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/random.h"

namespace quorvel {

class Global {
 public:
  static std::string strMethodName();
  // The process-wide generator, Random::Shared(); main thread only.
  static Random& Srand();

  static inline bool IsDeliverIOS = false;
  static inline std::optional<std::string> GetuiPushClientId;

  static constexpr std::string_view strResourceInfo = "resourceinfo";
  static constexpr std::string_view strVersion = "version.json";
  static constexpr std::string_view strHotFixFileSuffix = ".bytes";
  static constexpr std::string_view strMethod = "method";
  static constexpr std::string_view strPrepareSceneName = "_Prepare";
  static constexpr std::string_view strStartSceneName = "Start";

  static constexpr std::int16_t INVALID_SHORT = -1;
  static constexpr std::int32_t INVALID_INT = -1;
  static constexpr std::int64_t INVALID_LONG = -1;
  static constexpr std::uint16_t INVALID_USHOT = 65535;
  static constexpr std::uint32_t INVALID_UINT = 4294967295u;
  static constexpr std::uint64_t INVALID_ULONG = 18446744073709551615ull;
  static constexpr float INVALID_FLOAT = -1.0f;
};

}  // namespace quorvel
