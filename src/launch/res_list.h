// ResList: a resource version list decoded into one block of texts and a flat table of entries,
// for lists of a million files: no allocation per entry, and memory kept from one decode to the
// next. Each entry carries its name's hash and its checksum's key, computed while the text is at
// hand, so a comparison reads the entry and nothing else until a name matches. The few entries that
// offer patches keep them in a side table, so the others cost nothing for it.
//
//   ResList list;
//   if (list.Decode(text)) { std::string_view name = list.Name(0); ResInfo first = list.Info(0); }
//
// It reads exactly what ResInfo::DecodeList reads (that decoder is this one, then copied out).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/checksum_key.h"
#include "launch/res_info.h"

namespace quorvel {

class ResList {
 public:
  static constexpr std::uint32_t kNoPatches = 0;  // all-zero entries are the cheapest to make
  struct Entry {
    std::uint64_t nameHash{0};  // ResNameIndex::Hash of the name
    ChecksumKey md5Key{};
    std::int64_t size{0};
    std::uint32_t nameAt{0}, nameLength{0}, md5At{0}, md5Length{0}, sha256At{0}, sha256Length{0};
    std::uint32_t patchesAt{kNoPatches};  // 1 + its patches' place in the side table
    // A held checksum all in one letter case is not kept as text (Info writes it again from the key).
    enum class Spelled : std::uint8_t { AsText, Lower, Upper } md5Spelled{Spelled::AsText};
  };

  // The JSON array of {"name","md5","size"[,"sha256"][,"patches"]} objects in `json` (unknown keys ignored); false,
  // and an empty list, when the text is not such an array.
  [[nodiscard]] bool Decode(std::string_view json);

  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  const Entry& operator[](std::size_t i) const { return m_entries[i]; }
  std::string_view Name(std::size_t i) const { return Text(m_entries[i].nameAt, m_entries[i].nameLength); }
  // The checksum as text when it is kept so; for held checksums the key is what compares.
  std::string_view Md5Text(std::size_t i) const { return Text(m_entries[i].md5At, m_entries[i].md5Length); }
  std::string_view Sha256(std::size_t i) const { return Text(m_entries[i].sha256At, m_entries[i].sha256Length); }
  // The entry's patches; empty for most. A "patches" member that is not what a publisher writes
  // was dropped whole when decoding (logged): the file then comes whole.
  const std::vector<ResPatch>& Patches(std::size_t i) const;
  // Drops those of entry i's patches that `unusable` says are.
  void DropPatches(std::size_t i, const std::function<bool(const ResPatch&)>& unusable);
  ResInfo Info(std::size_t i) const;
  std::vector<ResInfo> Infos() const;

  // Adds an entry at the end (its hash and key made as a decode makes them); false, and nothing
  // added, when the texts would pass the list's 4 GiB.
  [[nodiscard]] bool Append(const ResInfo& info);
  // Adds entry `i` of another list at the end, its texts copied.
  [[nodiscard]] bool Append(const ResList& from, std::size_t i);
  // Drops the entries at `positions` (ascending); the others keep their order.
  void Erase(const std::vector<std::uint32_t>& positions);

 private:
  friend class ResListSink;
  std::string_view Text(std::uint32_t at, std::uint32_t length) const { return {m_texts.data() + at, length}; }
  bool Keep(std::string_view text, std::uint32_t& at, std::uint32_t& length);
  // Sets entry's patches (none: nothing kept).
  void KeepPatches(Entry& entry, std::vector<ResPatch> patches);
  // The entry's hash and key, once its texts are all kept.
  void Seal(Entry& entry);

  std::string m_texts;
  std::vector<Entry> m_entries;
  std::vector<std::vector<ResPatch>> m_patches;
};

}  // namespace quorvel
