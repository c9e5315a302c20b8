// ZoneInfo: the zone-query service's reply, read by member name. A missing member stays absent;
// whoever uses the reply decides what an absent member means.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace quorvel::QiNiuTools {

struct Src {
  std::optional<std::vector<std::string>> main{};
};

struct Io {
  std::optional<Src> src{};
};

struct UpDomain {
  std::optional<std::vector<std::string>> main{};
  std::optional<std::vector<std::string>> backup{};
  std::optional<std::string> info{};
};

struct Up {
  std::optional<UpDomain> acc{};
  std::optional<UpDomain> oldacc{};
  std::optional<UpDomain> src{};
  std::optional<UpDomain> oldsrc{};
};

struct ZoneInfo {
  int ttl{0};  // seconds the reply may be kept; 0 when not given
  std::optional<Io> io{};
  std::optional<Up> up{};

  // nullopt for a JSON null (the reply "reads as nothing"); std::runtime_error when a present
  // member has the wrong kind.
  [[nodiscard]] static std::optional<ZoneInfo> FromJson(const JsonValue& json);
  // The "/v4/query" reply ({"hosts":[{"ttl","io":{"domains"},"up":{"domains","old","acc_domains"}}]})
  // in the same shape: its first host's up.acc_domains (up.domains when absent) as up.acc.main,
  // up.domains as up.src.main, up.old as up.src.backup, io.domains as io.src.main. Errors as above;
  // an empty "hosts" list reads as nothing.
  [[nodiscard]] static std::optional<ZoneInfo> FromV4Json(const JsonValue& json);
};

}  // namespace quorvel::QiNiuTools
