// ServerValueCheck: the checks a value from the server passes before the launcher acts on it.
// Each refusal is logged by the caller's path, never acted on.
//
//   if (!ServerValueCheck::IsVersionText(entry.version)) ...      // "2.2.0.1" only
//   ServerValueCheck::DropRepeatedNames(list);                      // the first entry of a name counts
//   std::int64_t bytes = ServerValueCheck::TotalSize(queue);        // saturates, never overflows
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <string_view>
#include <vector>

#include "launch/res_info.h"
#include "launch/res_list.h"

namespace quorvel {

struct ServerValueCheck {
  // Digits and single dots, starting and ending with a digit: it is stored and sent back.
  static bool IsVersionText(std::string_view version);
  // Names the shell keeps its own records under in the content folder (a list entry of that name
  // would overwrite them).
  static bool IsReservedName(std::string_view name);
  // Keeps the first entry of each name (the local comparison reads only that one) and logs the
  // others; one allocation for the whole list, none per name.
  static void DropRepeatedNames(ResList& list);
  static void DropRepeatedNames(std::vector<ResInfo>& list);
  // The sum of the sizes (negative ones count as nothing), INT64_MAX when it would not fit; over
  // any sequence of ResInfo.
  template <class Files = std::deque<ResInfo>>
  static std::int64_t TotalSize(const Files& files) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t total = 0;
    for (const ResInfo& info : files) {
      const std::int64_t size = info.size < 0 ? 0 : info.size;
      total = size > kMax - total ? kMax : total + size;
    }
    return total;
  }
  // An absolute http or https URL: what a prompt may hand to the system's browser.
  static bool IsWebUrl(std::string_view url);
};

}  // namespace quorvel
