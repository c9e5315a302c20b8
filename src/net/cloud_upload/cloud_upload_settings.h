// CloudUploadSettings: the host names of the object store: its zone-query service and the hosts
// of each of its five regions. They start as the store's public hosts; the app's configuration
// (the "cloudUpload" object of game.json) may replace any of them:
//
//   {"cloudUpload": {"zoneQueryHost": "uc.example", "zones": {"z2": {"apiHost": "api.example",
//                    "cdnUpHosts": ["up.example"]}}}}
//
// Zone members: "rsHost", "rsfHost", "apiHost", "iovipHost" (texts), "srcUpHosts", "cdnUpHosts"
// (lists of texts). Transfer members: "zoneQuery" ("v2", the default, or "v4": which form of the
// zone query to ask), "resumableThreshold" (files larger than this many bytes go up in parts),
// "partSize" (bytes, 1 MiB to 1 GiB) and "partsInFlight" (1 to 16). Set and read on the main
// thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/cloud_upload/zone.h"
#include "platform/json/json.h"

namespace quorvel::QiNiuTools {

struct CloudUploadSettings {
  static constexpr std::array<std::string_view, 5> kRegionIds{"z0", "z1", "z2", "na0", "as0"};

  static constexpr std::int64_t kMinPartSize = 1024 * 1024;
  static constexpr std::int64_t kMaxPartSize = 1024 * 1024 * 1024;
  static constexpr int kMaxPartsInFlight = 16;

  std::string zoneQueryHost{};
  std::string zoneQuery{"v2"};
  std::int64_t resumableThreshold{4 * 1024 * 1024};
  std::int64_t partSize{4 * 1024 * 1024};
  int partsInFlight{3};
  std::array<Zone, 5> regions{};  // in the order of kRegionIds

  // The store's public hosts.
  [[nodiscard]] static CloudUploadSettings Defaults();
  // Defaults with the members of a "cloudUpload" object laid over them; nullopt when the object is
  // not one, or a member has the wrong kind or a text that is not a host name.
  [[nodiscard]] static std::optional<CloudUploadSettings> FromJson(const JsonValue& cloudUpload);
  // Reads the "cloudUpload" object of the configuration file at path: without the file or the
  // object the defaults stay; a malformed object is logged and the defaults stay.
  static void Load(const std::string& path);

  static const CloudUploadSettings& Current();
  static void Set(CloudUploadSettings settings);

  // The region of that id; z0 for an unknown id.
  [[nodiscard]] const Zone& Region(std::string_view id) const;
};

}  // namespace quorvel::QiNiuTools
