// ConfigData: the record read from game.json. Each value is a JSON string; a missing key leaves the
// field absent.
#pragma once

#include <optional>
#include <string>

#include "platform/json/json.h"

namespace quorvel {

struct ConfigData {
  std::optional<std::string> version;
  std::optional<std::string> apiUrl;
  std::optional<std::string> showLogFlag;
  std::optional<std::string> env;
  std::optional<std::string> model;

  // nullopt when the document is not an object or a present key is not a string.
  static std::optional<ConfigData> FromJson(const JsonValue& json);
};

}  // namespace quorvel
