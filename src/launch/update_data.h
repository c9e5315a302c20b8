// UpdateData: one entry of the version check's reply; UpdateDatas: the reply envelope.
//
//   auto reply = UpdateDatas::FromJson(text);           // nullopt when the text is not an object
//   for (auto& slot : *reply->data) if (slot && slot->updateType == 3) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct UpdateData {
  std::int32_t updateType{0};  // 1 or 2: release update; 3: content update
  std::int32_t launchType{0};  // release updates: 1 forced, else optional
  std::string version;
  std::string setupUrl;
  std::string resourceUrl;
  std::string dec;
};

struct UpdateDatas {
  std::int32_t code{0};
  std::string msg;
  std::string requestId;
  // Entries in reply order; a null element is an empty slot.
  std::optional<std::vector<std::optional<UpdateData>>> data;

  static std::optional<UpdateDatas> FromJson(std::string_view text);
};

}  // namespace quorvel
