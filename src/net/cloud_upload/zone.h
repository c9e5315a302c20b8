// Zone: the host names of one region of the object store (no scheme). The five built-in regions
// take their hosts from CloudUploadSettings, so the app's configuration decides them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::QiNiuTools {

struct Zone {
  std::string RsHost{};     // resource management
  std::string RsfHost{};    // listing
  std::string ApiHost{};
  std::string IovipHost{};  // download
  std::vector<std::string> SrcUpHosts{};
  std::vector<std::string> CdnUpHosts{};  // accelerated upload
  std::vector<std::string> BackupUpHosts{};  // tried after both lists above

  // The hosts an upload tries, in order: accelerated, source, backup, each host once.
  [[nodiscard]] std::vector<std::string> UploadHosts() const;

  static const Zone& ZONE_CN_East();       // z0
  static const Zone& ZONE_CN_North();      // z1
  static const Zone& ZONE_CN_South();      // z2
  static const Zone& ZONE_US_North();      // na0
  static const Zone& ZONE_AS_Singapore();  // as0

  // Whether text can stand between "https://" and the path of a URL: letters, digits, ".", "-",
  // and a ":port" or a bracketed address, nothing that would start a path, query or user part.
  [[nodiscard]] static bool IsHostName(std::string_view text);

  bool operator==(const Zone&) const = default;
};

}  // namespace quorvel::QiNiuTools
