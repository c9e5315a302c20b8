// What the object store and the configuration hand the upload client: zone replies of both forms
// (decoded, then turned into a zone), the "cloudUpload" settings object, and URLs to sign, whose
// signed path must always start with "/" and hold no byte that the URL parser would encode.
#include <stdexcept>

#include "fuzz_input.h"
#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/cloud_upload/signature.h"
#include "net/cloud_upload/zone_helper.h"
#include "net/cloud_upload/zone_info.h"
#include "platform/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  using namespace quorvel::QiNiuTools;
  const std::string_view text = fuzz::Text(data, size);
  if (const auto json = JsonValue::Parse(text)) {
    for (const bool v4 : {false, true}) {
      try {
        const std::optional<ZoneInfo> info = v4 ? ZoneInfo::FromV4Json(*json) : ZoneInfo::FromJson(*json);
        if (info) {
          const Zone zone = ZoneHelper::ZoneFromInfo(*info);
          fuzz::Require(!zone.CdnUpHosts.empty(), "a zone with no accelerated host");
          for (const std::string& host : zone.UploadHosts()) fuzz::Require(Zone::IsHostName(host), "a bad upload host");
        }
      } catch (const std::runtime_error&) {
      }
    }
    (void)CloudUploadSettings::FromJson(*json);
  }
  try {
    const std::string signed_ = PathAndQueryToSign(text);
    fuzz::Require(!signed_.empty() && signed_.front() == '/', "a signed path not starting with /");
    for (const char c : signed_)
      fuzz::Require(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f && c != '#',
                    "an unencoded byte in a signed path");
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
