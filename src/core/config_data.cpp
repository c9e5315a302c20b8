/*
 * Decodes the configuration record by walking a table that pairs each JSON key with a pointer to
 * its member, so a new setting needs a field and a table row.
 */
#include "core/config_data.h"

namespace quorvel {

std::optional<ConfigData> ConfigData::FromJson(const JsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  ConfigData data;
  struct Field {
    const char* key;
    std::optional<std::string> ConfigData::*member;
  };
  static constexpr Field fields[] = {{"version", &ConfigData::version},
                                     {"apiUrl", &ConfigData::apiUrl},
                                     {"showLogFlag", &ConfigData::showLogFlag},
                                     {"env", &ConfigData::env},
                                     {"model", &ConfigData::model}};
  for (const auto& f : fields) {
    const JsonValue* v = json.Find(f.key);
    if (!v || v->isNull()) continue;
    // One wrong kind rejects the whole record, including fields already read: "version": 2 yields
    // nullopt.
    if (!v->isString()) return std::nullopt;
    data.*f.member = *v->AsString();
  }
  return data;
}

}  // namespace quorvel
