// A resource list from the server: decoded, screened, compared with itself, and written back out;
// what is written must read back the same.
#include <deque>

#include "fuzz_input.h"
#include "launch/res_info.h"
#include "launch/resource_data.h"
#include "launch/server_value_check.h"

// Takes a decoded list through an encode and decode round trip, then installs it as the local list
// and asks which entries need an update. A text that does not decode ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  auto list = ResInfo::DecodeList(fuzz::Text(data, size));
  if (!list) return 0;
  // Done before the self-comparison, where two entries sharing a name but not an md5 could make
  // the list disagree with itself.
  ServerValueCheck::DropRepeatedNames(*list);
  for (const ResInfo& info : *list) fuzz::Require(info.size >= 0, "decoded sizes are not negative");
  const std::string text = ResInfo::EncodeList(*list);
  auto again = ResInfo::DecodeList(text);
  fuzz::Require(again && again->size() == list->size(), "an encoded list reads back");
  // Compared by index, so encoding has to keep the order too; the size check above keeps the index
  // in range.
  for (std::size_t i = 0; i < list->size(); ++i)
    fuzz::Require((*again)[i].name == (*list)[i].name && (*again)[i].md5 == (*list)[i].md5 &&
                      (*again)[i].size == (*list)[i].size && (*again)[i].patches == (*list)[i].patches,
                  "an encoded entry reads back the same");
  ResourceData local;
  local.SetResourceDatas(*list);
  const std::deque<ResInfo> queue = local.NeedUpdate(*list);
  fuzz::Require(queue.empty(), "a list compared with itself needs nothing");
  std::deque<ResInfo> all(list->begin(), list->end());
  (void)ServerValueCheck::TotalSize(all);
  return 0;
}
