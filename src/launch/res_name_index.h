// ResNameIndex: the position of the first entry of each name in a resource version list, as an
// open-addressing table of name hashes. Comparing two lists of a million entries looks every server
// name up once: each slot holds its entry's checksum key, and the names sit in one block of the
// index's own, so a lookup reads a slot and a name and no list entry; both can be fetched from
// memory ahead of time (Prefetch, then PrefetchName a few lookups later).
//
//   ResNameIndex index;
//   index.Rebuild(local);                         // first entry of a name wins
//   std::size_t at = index.Find(local, "a.png");  // ResNameIndex::npos when absent
//   index.Refresh(local, at);                     // after local[at]'s checksum changed
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launch/checksum_key.h"
#include "launch/res_info.h"

namespace quorvel {

class ResNameIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  static std::uint64_t Hash(std::string_view name);

  void Rebuild(const std::vector<ResInfo>& list);
  // Records list[index] under its name unless the name is indexed already.
  void Add(const std::vector<ResInfo>& list, std::size_t index);
  // Takes list[index]'s checksum again (the entry a name is indexed under was updated).
  void Refresh(const std::vector<ResInfo>& list, std::size_t index);
  // Position in `list` (the list the index was built over) of the first entry named `name`.
  [[nodiscard]] std::size_t Find(const std::vector<ResInfo>& list, std::string_view name) const {
    return Find(list, name, Hash(name));
  }
  [[nodiscard]] std::size_t Find(const std::vector<ResInfo>& list, std::string_view name, std::uint64_t hash) const;
  // Whether the first entry named `name` has the checksum given (as ChecksumKey::Same tells); false
  // when there is no such entry. `list` is read only for checksums that are not 32 hex digits.
  [[nodiscard]] bool HasChecksum(const std::vector<ResInfo>& list, std::string_view name, std::uint64_t hash,
                                 const ChecksumKey& key, std::string_view md5) const;
  // Asks the CPU for the slot a later lookup of this hash reads first.
  void Prefetch(std::uint64_t hash) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash & m_mask]);
  }
  // Asks for the name that slot points at (its slot fetched by an earlier Prefetch).
  void PrefetchName(std::uint64_t hash) const {
    if (m_slots.empty()) return;
    const Slot& slot = m_slots[hash & m_mask];
    if (slot.position != 0) __builtin_prefetch(m_names.data() + (slot.nameAt & kAtMask));
  }
  void Clear();

 private:
  struct Slot {
    std::uint64_t hash{0};
    std::uint32_t position{0};  // index + 1; 0: empty
    std::uint32_t nameAt{0};    // in m_names; the top bit: the checksum is held in `key`
    std::uint64_t keyHigh{0}, keyLow{0};
  };
  static constexpr std::uint32_t kHeld = 0x80000000u, kAtMask = 0x7FFFFFFFu;

  void Grow();
  void Insert(const Slot& slot);
  const Slot* Lookup(std::string_view name, std::uint64_t hash) const;
  static void SetKey(Slot& slot, std::string_view md5);

  std::vector<Slot> m_slots{};
  std::string m_names;  // per name: its length (4 bytes), then its bytes
  std::size_t m_mask{0};
  std::size_t m_count{0};
};

}  // namespace quorvel
