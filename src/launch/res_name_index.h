// ResNameIndex: the position of the first entry of each name in a resource version list, as an
// open-addressing table of name hashes. Comparing two lists of 100,000 entries looks every server
// name up once; a flat table lets the next lookups' slots be fetched from memory ahead of time.
//
//   ResNameIndex index;
//   index.Rebuild(local);                         // first entry of a name wins
//   std::size_t at = index.Find(local, "a.png");  // ResNameIndex::npos when absent
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "launch/res_info.h"

namespace quorvel {

class ResNameIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  static std::uint64_t Hash(std::string_view name);

  void Rebuild(const std::vector<ResInfo>& list);
  // Records list[index] under its name unless the name is indexed already.
  void Add(const std::vector<ResInfo>& list, std::size_t index);
  // Position in `list` (the list the index was built over) of the first entry named `name`.
  [[nodiscard]] std::size_t Find(const std::vector<ResInfo>& list, std::string_view name) const {
    return Find(list, name, Hash(name));
  }
  [[nodiscard]] std::size_t Find(const std::vector<ResInfo>& list, std::string_view name, std::uint64_t hash) const;
  // Asks the CPU for the slot a later Find of this hash reads first.
  void Prefetch(std::uint64_t hash) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash & m_mask]);
  }
  void Clear();

 private:
  struct Slot {
    std::uint64_t hash{0};
    std::uint32_t position{0};  // index + 1; 0: empty
  };
  void Grow();
  void Insert(std::uint64_t hash, std::uint32_t position);

  std::vector<Slot> m_slots{};
  std::size_t m_mask{0};
  std::size_t m_count{0};
};

}  // namespace quorvel
