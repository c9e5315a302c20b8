// ResInfo: one content file of a resource version list: its name relative to the content folder
// ("/" separators), its checksum text and its size.
//
//   auto list = ResInfo::DecodeList(R"([{"name":"a.png","md5":"9E1…","size":12}])");
//   std::string json = ResInfo::EncodeList(*list);   // keys in the order name, md5, size[, sha256][, patches]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/res_patch.h"

namespace quorvel {

struct ResInfo {
  std::string name;
  std::string md5;
  std::int64_t size{0};
  // SHA-256 of a signed list's entry, lower-case hex; empty in lists that carry none (written only
  // when set, so such lists stay byte for byte as they were).
  std::string sha256{};
  // Patches from earlier versions of the file (the optional "patches" member, written only when
  // there are some).
  std::vector<ResPatch> patches{};

  void Clear() { *this = ResInfo{}; }
  // name, CR LF, checksum, CR LF, size
  std::string ToString() const;

  // A JSON array of {"name","md5","size"} objects (unknown keys ignored); nullopt when the text is
  // not such an array.
  static std::optional<std::vector<ResInfo>> DecodeList(std::string_view json);
  static std::string EncodeList(const std::vector<ResInfo>& list);
};

}  // namespace quorvel
