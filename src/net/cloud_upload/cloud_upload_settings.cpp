#include "net/cloud_upload/cloud_upload_settings.h"

#include <exception>
#include <filesystem>

#include "logging/log_utils.h"
#include "util/file_utils.h"

namespace quorvel::QiNiuTools {

namespace {

// The defaults are built at the first call, whichever of Current, Set or a lookup comes first, so
// the order of static initialisation does not matter.
CloudUploadSettings& Stored() {
  static CloudUploadSettings settings = CloudUploadSettings::Defaults();
  return settings;
}

// A missing key counts as success and leaves out as it was, which is how a default survives. False
// means a value is present but unusable.
bool ReadHost(const JsonValue& object, std::string_view key, std::string& out) {
  const JsonValue* v = object.Find(key);
  if (!v) return true;
  if (!v->isString() || !Zone::IsHostName(*v->AsString())) return false;
  out = *v->AsString();
  return true;
}

bool ReadHosts(const JsonValue& object, std::string_view key, std::vector<std::string>& out) {
  const JsonValue* v = object.Find(key);
  if (!v) return true;
  if (!v->isArray()) return false;
  // Collected in a local list first, so a bad element leaves out untouched. A valid list replaces
  // the old one whole, and an empty array passes too, leaving the zone with no hosts of that kind.
  std::vector<std::string> hosts;
  for (const JsonValue& e : v->elements()) {
    if (!e.isString() || !Zone::IsHostName(*e.AsString())) return false;
    hosts.push_back(*e.AsString());
  }
  out = std::move(hosts);
  return true;
}

bool ReadNumber(const JsonValue& object, std::string_view key, std::int64_t low, std::int64_t high, std::int64_t& out) {
  const JsonValue* v = object.Find(key);
  if (!v) return true;
  const std::optional<std::int64_t> n = v->AsInt();
  if (!n || *n < low || *n > high) return false;
  out = *n;
  return true;
}

}  // namespace

CloudUploadSettings CloudUploadSettings::Defaults() {
  CloudUploadSettings s;
  s.zoneQueryHost = "uc.qbox.me";
  // The order must match kRegionIds, because FromJson and Region pair ids and zones by index: id 2
  // is "z2", so the third entry holds the z2 hosts.
  s.regions = {
      Zone{"rs.qiniu.com", "rsf.qiniu.com", "api.qiniu.com", "iovip.qbox.me",
           {"up.qiniup.com", "up-nb.qiniup.com", "up-xs.qiniup.com"},
           {"upload.qiniup.com", "upload-nb.qiniup.com", "upload-xs.qiniup.com"}},
      Zone{"rs-z1.qiniu.com", "rsf-z1.qiniu.com", "api-z1.qiniu.com", "iovip-z1.qbox.me",
           {"up-z1.qiniup.com"}, {"upload-z1.qiniup.com"}},
      Zone{"rs-z2.qiniu.com", "rsf-z2.qiniu.com", "api-z2.qiniu.com", "iovip-z2.qbox.me",
           {"up-z2.qiniup.com", "up-gz.qiniup.com", "up-fs.qiniup.com"},
           {"upload-z2.qiniup.com", "upload-gz.qiniup.com", "upload-fs.qiniup.com"}},
      Zone{"rs-na0.qiniu.com", "rsf-na0.qiniu.com", "api-na0.qiniu.com", "iovip-na0.qbox.me",
           {"up-na0.qiniup.com"}, {"upload-na0.qiniup.com"}},
      Zone{"rs-as0.qiniu.com", "rsf-as0.qiniu.com", "api-as0.qiniu.com", "iovip-as0.qbox.me",
           {"up-as0.qiniup.com"}, {"upload-as0.qiniup.com"}},
  };
  return s;
}

std::optional<CloudUploadSettings> CloudUploadSettings::FromJson(const JsonValue& cloudUpload) {
  if (!cloudUpload.isObject()) return std::nullopt;
  CloudUploadSettings s = Defaults();
  if (!ReadHost(cloudUpload, "zoneQueryHost", s.zoneQueryHost)) return std::nullopt;
  if (const JsonValue* v = cloudUpload.Find("zoneQuery")) {
    if (!v->isString() || (*v->AsString() != "v2" && *v->AsString() != "v4")) return std::nullopt;
    s.zoneQuery = *v->AsString();
  }
  std::int64_t inFlight = s.partsInFlight;
  if (!ReadNumber(cloudUpload, "resumableThreshold", 0, std::int64_t{1} << 50, s.resumableThreshold) ||
      !ReadNumber(cloudUpload, "partSize", kMinPartSize, kMaxPartSize, s.partSize) ||
      !ReadNumber(cloudUpload, "partsInFlight", 1, kMaxPartsInFlight, inFlight))
    return std::nullopt;
  s.partsInFlight = static_cast<int>(inFlight);
  const JsonValue* zones = cloudUpload.Find("zones");
  if (!zones) return s;
  if (!zones->isObject()) return std::nullopt;
  for (std::size_t i = 0; i < kRegionIds.size(); ++i) {
    const JsonValue* z = zones->Find(kRegionIds[i]);
    if (!z) continue;
    if (!z->isObject()) return std::nullopt;
    Zone& zone = s.regions[i];
    if (!ReadHost(*z, "rsHost", zone.RsHost) || !ReadHost(*z, "rsfHost", zone.RsfHost) ||
        !ReadHost(*z, "apiHost", zone.ApiHost) || !ReadHost(*z, "iovipHost", zone.IovipHost) ||
        !ReadHosts(*z, "srcUpHosts", zone.SrcUpHosts) || !ReadHosts(*z, "cdnUpHosts", zone.CdnUpHosts))
      return std::nullopt;
  }
  return s;
}

void CloudUploadSettings::Load(const std::string& path) {
  // With an error_code, a path that cannot be examined counts as no file instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  try {
    const auto json = JsonValue::Parse(FileUtils::ReadAllText(path));
    const JsonValue* object = json ? json->Find("cloudUpload") : nullptr;
    if (!object) return;
    std::optional<CloudUploadSettings> settings = FromJson(*object);
    if (!settings) {
      LogUtils::LogError("cloudUpload settings malformed, the store's public hosts stay");
      return;
    }
    Set(std::move(*settings));
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
}

const CloudUploadSettings& CloudUploadSettings::Current() { return Stored(); }

// Assigns into the same object, so references obtained earlier from Current or Region stay valid
// and show the new hosts.
void CloudUploadSettings::Set(CloudUploadSettings settings) { Stored() = std::move(settings); }

const Zone& CloudUploadSettings::Region(std::string_view id) const {
  for (std::size_t i = 0; i < kRegionIds.size(); ++i)
    if (kRegionIds[i] == id) return regions[i];
  return regions[0];
}

}  // namespace quorvel::QiNiuTools
