#include "net/cloud_upload/zone.h"

#include <algorithm>

#include "net/cloud_upload/cloud_upload_settings.h"

namespace quorvel::QiNiuTools {

const Zone& Zone::ZONE_CN_East() { return CloudUploadSettings::Current().Region("z0"); }
const Zone& Zone::ZONE_CN_North() { return CloudUploadSettings::Current().Region("z1"); }
const Zone& Zone::ZONE_CN_South() { return CloudUploadSettings::Current().Region("z2"); }
const Zone& Zone::ZONE_US_North() { return CloudUploadSettings::Current().Region("na0"); }
const Zone& Zone::ZONE_AS_Singapore() { return CloudUploadSettings::Current().Region("as0"); }

std::vector<std::string> Zone::UploadHosts() const {
  std::vector<std::string> hosts;
  for (const auto* list : {&CdnUpHosts, &SrcUpHosts, &BackupUpHosts})
    for (const std::string& host : *list)
      if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) hosts.push_back(host);
  return hosts;
}

bool Zone::IsHostName(std::string_view text) {
  if (text.empty() || text.size() > 300) return false;
  for (char c : text) {
    // The colon lets a port through, as in "host:8080", but a slash is refused, so text with a
    // scheme or path fails.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

}  // namespace quorvel::QiNiuTools
