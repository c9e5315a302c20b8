/*
 * Maps names to list positions by linear probing over a power-of-two table, so a mask replaces the
 * modulo. Slots hold only hash and position; names are compared in the caller's list, which must
 * therefore be the indexed one with its names unchanged. Add keeps the table at most half full,
 * which guarantees the empty slot that ends a probe.
 */
#include "launch/res_name_index.h"

#include <functional>
#include <stdexcept>

namespace quorvel {

std::uint64_t ResNameIndex::Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

void ResNameIndex::Clear() {
  m_slots.clear();
  m_mask = 0;
  m_count = 0;
}

// Needs a free slot, or the loop never ends, and does not look for duplicates; Add sees to both.
void ResNameIndex::Insert(std::uint64_t hash, std::uint32_t position) {
  for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
    if (m_slots[i].position == 0) {
      m_slots[i] = {hash, position};
      ++m_count;
      return;
    }
  }
}

void ResNameIndex::Grow() {
  std::vector<Slot> old = std::move(m_slots);
  const std::size_t size = old.empty() ? 16 : old.size() * 2;
  m_slots.assign(size, Slot{});
  m_mask = size - 1;
  m_count = 0;
  for (const Slot& slot : old)
    if (slot.position != 0) Insert(slot.hash, slot.position);
}

void ResNameIndex::Rebuild(const std::vector<ResInfo>& list) {
  Clear();
  // 100 entries give 256 slots, since 128 is still below 200.
  std::size_t size = 16;
  while (size < list.size() * 2) size *= 2;  // at most half full
  m_slots.assign(size, Slot{});
  m_mask = size - 1;
  for (std::size_t i = 0; i < list.size(); ++i) Add(list, i);
}

void ResNameIndex::Add(const std::vector<ResInfo>& list, std::size_t index) {
  if (index >= 0xFFFFFFFFu) throw std::length_error("resource list too long for its name index");
  const std::uint64_t hash = Hash(list[index].name);
  if (!m_slots.empty() && Find(list, list[index].name, hash) != npos) return;
  // With 16 slots, the ninth name gives 18 > 16 and doubles the table.
  if ((m_count + 1) * 2 > m_slots.size()) Grow();
  Insert(hash, static_cast<std::uint32_t>(index + 1));
}

std::size_t ResNameIndex::Find(const std::vector<ResInfo>& list, std::string_view name, std::uint64_t hash) const {
  if (m_slots.empty()) return npos;
  for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
    const Slot& slot = m_slots[i];
    if (slot.position == 0) return npos;
    if (slot.hash == hash && list[slot.position - 1].name == name) return slot.position - 1;
  }
}

}  // namespace quorvel
