/*
 * Keeps name hashes in a power-of-two table with linear probing, and copies of the names in a
 * separate block. Add and Rebuild fill it, Lookup walks it for Find and HasChecksum, and Refresh
 * renews a checksum in place. Slots store positions, not pointers, so the list may reallocate, but
 * its entries must keep their places while the index is in use. Names are never removed one by
 * one, so an empty slot ends a search.
 */
#include "launch/res_name_index.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace quorvel {

// std::hash promises equal results only within one run of the program, so these values must not be
// saved.
std::uint64_t ResNameIndex::Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

void ResNameIndex::Clear() {
  m_slots.clear();
  m_names.clear();
  m_mask = 0;
  m_count = 0;
}

// Needs a free slot and a name not yet present: the loop checks neither.
void ResNameIndex::Insert(const Slot& slot) {
  for (std::size_t i = slot.hash & m_mask;; i = (i + 1) & m_mask) {
    if (m_slots[i].position == 0) {
      m_slots[i] = slot;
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
  // m_names is left alone, so the offsets in the moved slots stay valid.
  for (const Slot& slot : old)
    if (slot.position != 0) Insert(slot);
}

void ResNameIndex::Rebuild(const std::vector<ResInfo>& list) {
  Clear();
  std::size_t size = 16;
  while (size < list.size() * 2) size *= 2;  // at most half full
  m_slots.assign(size, Slot{});
  m_mask = size - 1;
  for (std::size_t i = 0; i < list.size(); ++i) Add(list, i);
}

void ResNameIndex::SetKey(Slot& slot, std::string_view md5) {
  const ChecksumKey key = ChecksumKey::Of(md5);
  slot.keyHigh = key.high;
  slot.keyLow = key.low;
  slot.nameAt = key.held ? slot.nameAt | kHeld : slot.nameAt & kAtMask;
}

void ResNameIndex::Add(const std::vector<ResInfo>& list, std::size_t index) {
  // index + 1 must fit 32 bits: 0xFFFFFFFF would wrap to 0, the mark of an empty slot.
  if (index >= 0xFFFFFFFFu) throw std::length_error("resource list too long for its name index");
  const std::string_view name = list[index].name;
  const std::uint64_t hash = Hash(name);
  if (!m_slots.empty() && Lookup(name, hash) != nullptr) return;
  if (name.size() > kAtMask || m_names.size() > kAtMask - 4 - name.size())
    throw std::length_error("resource list names too long for its name index");
  // Keeps at least half the slots empty, so probing ends: the ninth name turns 16 slots into 32.
  if ((m_count + 1) * 2 > m_slots.size()) Grow();
  Slot slot{hash, static_cast<std::uint32_t>(index + 1), static_cast<std::uint32_t>(m_names.size())};
  const auto length = static_cast<std::uint32_t>(name.size());
  m_names.append(reinterpret_cast<const char*>(&length), sizeof length);
  m_names.append(name);
  SetKey(slot, list[index].md5);
  Insert(slot);
}

// Matches by position, not by name: for a later duplicate, which has no slot, nothing changes.
void ResNameIndex::Refresh(const std::vector<ResInfo>& list, std::size_t index) {
  const std::uint64_t hash = Hash(list[index].name);
  for (std::size_t i = hash & m_mask; !m_slots.empty() && m_slots[i].position != 0; i = (i + 1) & m_mask)
    if (m_slots[i].position == index + 1) {
      SetKey(m_slots[i], list[index].md5);
      return;
    }
}

const ResNameIndex::Slot* ResNameIndex::Lookup(std::string_view name, std::uint64_t hash) const {
  if (m_slots.empty()) return nullptr;
  for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
    const Slot& slot = m_slots[i];
    if (slot.position == 0) return nullptr;
    if (slot.hash != hash) continue;
    const char* stored = m_names.data() + (slot.nameAt & kAtMask);
    std::uint32_t length = 0;
    // Names are packed without padding, so the length may be misaligned and is copied out.
    std::memcpy(&length, stored, sizeof length);
    if (length == name.size() && std::memcmp(stored + sizeof length, name.data(), length) == 0) return &slot;
  }
}

std::size_t ResNameIndex::Find(const std::vector<ResInfo>&, std::string_view name, std::uint64_t hash) const {
  const Slot* slot = Lookup(name, hash);
  return slot ? slot->position - 1 : npos;
}

bool ResNameIndex::HasChecksum(const std::vector<ResInfo>& list, std::string_view name, std::uint64_t hash,
                               const ChecksumKey& key, std::string_view md5) const {
  const Slot* slot = Lookup(name, hash);
  if (slot == nullptr) return false;
  // The held flag comes from nameAt's top bit; with it set, the list is not read.
  const ChecksumKey local{slot->keyHigh, slot->keyLow, (slot->nameAt & kHeld) != 0};
  return ChecksumKey::Same(local, local.held ? std::string_view() : list[slot->position - 1].md5, key, md5);
}

}  // namespace quorvel
