#include "launch/res_list.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "launch/res_name_index.h"
#include "logging/log_utils.h"
#include "platform/json/json_list_reader.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
// More are never useful: a publisher keeps patches from its last few versions.
constexpr std::size_t kMostPatches = 16;

bool IsHex(std::string_view text, std::size_t length) {
  return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// An entry's "patches" member. Patches only save bytes: a member that is not what a publisher
// writes is dropped whole (logged) and the file comes whole, rather than refusing the list. Read as
// a tree: it is short, and rare.
std::vector<ResPatch> DecodePatches(std::string_view entryName, std::string_view text) {
  const std::optional<JsonValue> json = JsonValue::Parse(text);
  std::vector<ResPatch> patches;
  bool ok = json && json->isArray() && json->elements().size() <= kMostPatches;
  for (std::size_t i = 0; ok && i < json->elements().size(); ++i) {
    const JsonValue& item = json->elements()[i];
    ResPatch patch;
    const JsonValue* sizeValue = item.isObject() ? item.Find("size") : nullptr;
    const std::optional<std::int64_t> size = sizeValue ? sizeValue->AsInt() : std::nullopt;
    const JsonValue* decrypted = item.isObject() ? item.Find("decrypted") : nullptr;
    ok = size && *size > 0 && (!decrypted || decrypted->AsBool());
    if (!ok) break;
    patch.from = item.GetString("from").value_or("");
    patch.name = item.GetString("name").value_or("");
    patch.md5 = item.GetString("md5").value_or("");
    patch.sha256 = item.GetString("sha256").value_or("");
    patch.size = *size;
    patch.decrypted = decrypted && *decrypted->AsBool();
    ok = IsHex(patch.from, 32) && IsHex(patch.md5, 32) && (patch.sha256.empty() || IsHex(patch.sha256, 64)) && !patch.name.empty();
    patches.push_back(std::move(patch));
  }
  if (!ok) {
    LogUtils::LogWarning(StringUtils::LinkText("the patches of list entry ", entryName, " are not readable; the file comes whole"));
    return {};
  }
  return patches;
}
}  // namespace

class ResListSink final : public JsonObjectSink {
 public:
  explicit ResListSink(ResList& list) : m_list(list) {}

  void OnObject() override {
    Finish();
    m_list.m_entries.emplace_back();
  }

  bool OnMember(std::string_view key, const JsonScalar& value) override {
    using Kind = JsonValue::Kind;
    ResList::Entry& entry = m_list.m_entries.back();
    if (key == "sha256") {
      if (value.kind == Kind::Null) return true;
      return value.kind == Kind::String && Keep(value.string, entry.sha256At, entry.sha256Length);
    }
    const bool isName = key == "name", isMd5 = key == "md5", isSize = key == "size";
    if (!isName && !isMd5 && !isSize) {
      // Asked only here: entries without patches pay nothing for them.
      if (key == "patches" && value.kind == Kind::Array)
        m_list.KeepPatches(entry, DecodePatches(m_list.Text(entry.nameAt, entry.nameLength), value.raw));
      return true;  // not ours
    }
    switch (value.kind) {
      case Kind::Null: return true;
      case Kind::String:
        if (isSize) return false;
        return isName ? Keep(value.string, entry.nameAt, entry.nameLength) : Keep(value.string, entry.md5At, entry.md5Length);
      case Kind::Int:
        if (!isSize) return false;
        if (value.intValue < 0) return Refuse(entry, "a negative size");
        entry.size = value.intValue;
        return true;
      case Kind::UInt:  // only beyond the int64 range
        return isSize && Refuse(entry, "a size beyond 2^63");
      case Kind::Double:
        // Compared before converting: 1e19 or NaN converted to int64 is undefined.
        if (!isSize) return false;
        if (!(value.doubleValue >= 0.0 && value.doubleValue < 9223372036854775808.0)) return Refuse(entry, "a size out of range");
        entry.size = static_cast<std::int64_t>(value.doubleValue);
        return true;
      default:
        return false;  // a known key of the wrong kind
    }
  }

  // The last entry's hash and key, once its members are all read (a name may be given twice).
  void Finish() {
    if (!m_list.m_entries.empty()) m_list.Seal(m_list.m_entries.back());
  }

 private:
  bool Keep(std::string_view text, std::uint32_t& at, std::uint32_t& length) { return m_list.Keep(text, at, length); }

  bool Refuse(const ResList::Entry& entry, const char* what) {
    LogUtils::LogError(StringUtils::LinkText("refused a resource list whose entry ", m_list.Text(entry.nameAt, entry.nameLength),
                                             " has ", what));
    return false;
  }

  ResList& m_list;
};

bool ResList::Keep(std::string_view text, std::uint32_t& at, std::uint32_t& length) {
  // Offsets are 32 bits: a list of more than 4 GiB of texts is refused, not wrapped.
  if (text.size() > std::numeric_limits<std::uint32_t>::max() - m_texts.size()) return false;
  at = static_cast<std::uint32_t>(m_texts.size());
  length = static_cast<std::uint32_t>(text.size());
  m_texts.append(text);
  return true;
}

void ResList::KeepPatches(Entry& entry, std::vector<ResPatch> patches) {
  if (entry.patchesAt != kNoPatches) {  // a member given twice: the last one counts
    m_patches[entry.patchesAt - 1] = std::move(patches);
    return;
  }
  if (patches.empty()) return;
  // One slot per entry with patches: as many as entries at most, so the index fits.
  m_patches.push_back(std::move(patches));
  entry.patchesAt = static_cast<std::uint32_t>(m_patches.size());
}

const std::vector<ResPatch>& ResList::Patches(std::size_t i) const {
  static const std::vector<ResPatch> kNone;
  const std::uint32_t at = m_entries[i].patchesAt;
  return at == kNoPatches ? kNone : m_patches[at - 1];
}

void ResList::DropPatches(std::size_t i, const std::function<bool(const ResPatch&)>& unusable) {
  const std::uint32_t at = m_entries[i].patchesAt;
  if (at != kNoPatches) std::erase_if(m_patches[at - 1], unusable);
}

void ResList::Seal(Entry& entry) {
  entry.md5Spelled = Entry::Spelled::AsText;
  entry.nameHash = ResNameIndex::Hash(Text(entry.nameAt, entry.nameLength));
  entry.md5Key = ChecksumKey::Of(Text(entry.md5At, entry.md5Length));
  if (!entry.md5Key.held) return;
  if (entry.md5Key.lowerLetters && entry.md5Key.upperLetters) return;  // mixed: kept as text
  entry.md5Spelled = entry.md5Key.upperLetters ? Entry::Spelled::Upper : Entry::Spelled::Lower;
  // The text was the last one kept unless the name came after it: only then is it given back.
  if (entry.md5At + entry.md5Length == m_texts.size()) m_texts.resize(entry.md5At);
  entry.md5At = entry.md5Length = 0;
}

bool ResList::Append(const ResInfo& info) {
  const std::size_t textsBefore = m_texts.size();
  Entry entry;
  entry.size = info.size;
  // The checksum last, so that a held one is given back at once.
  if (!Keep(info.name, entry.nameAt, entry.nameLength) || !Keep(info.sha256, entry.sha256At, entry.sha256Length) ||
      !Keep(info.md5, entry.md5At, entry.md5Length)) {
    m_texts.resize(textsBefore);
    return false;
  }
  Seal(entry);
  KeepPatches(entry, info.patches);
  m_entries.push_back(entry);
  return true;
}

bool ResList::Append(const ResList& from, std::size_t i) {
  const std::size_t textsBefore = m_texts.size();
  Entry entry = from.m_entries[i];
  if (!Keep(from.Name(i), entry.nameAt, entry.nameLength) || !Keep(from.Md5Text(i), entry.md5At, entry.md5Length) ||
      !Keep(from.Sha256(i), entry.sha256At, entry.sha256Length)) {
    m_texts.resize(textsBefore);
    return false;
  }
  entry.patchesAt = kNoPatches;
  KeepPatches(entry, from.Patches(i));
  m_entries.push_back(entry);
  return true;
}

void ResList::Erase(const std::vector<std::uint32_t>& positions) {
  std::size_t next = 0, kept = 0;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (next < positions.size() && positions[next] == i) {
      ++next;
      continue;
    }
    m_entries[kept++] = m_entries[i];
  }
  m_entries.resize(kept);  // their texts stay in the block, unread
}

bool ResList::Decode(std::string_view json) {
  m_texts.clear();
  m_entries.clear();
  m_patches.clear();
  // A first list's guess at its own size; later decodes reuse what the earlier ones grew.
  if (m_entries.capacity() == 0) {
    m_entries.reserve(json.size() / 96);
    m_texts.reserve(json.size() / 2);
  }
  ResListSink sink(*this);
  if (!JsonListReader::ReadObjects(json, sink)) {
    m_texts.clear();
    m_entries.clear();
    m_patches.clear();
    return false;
  }
  sink.Finish();
  return true;
}

ResInfo ResList::Info(std::size_t i) const {
  const Entry& e = m_entries[i];
  std::string md5(Text(e.md5At, e.md5Length));
  if (e.md5Spelled != Entry::Spelled::AsText) {
    const char* digits = e.md5Spelled == Entry::Spelled::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    md5.resize(32);
    for (int d = 0; d < 32; ++d) {
      const std::uint64_t half = d < 16 ? e.md5Key.high : e.md5Key.low;
      md5[d] = digits[(half >> (60 - 4 * (d % 16))) & 15];
    }
  }
  return {std::string(Text(e.nameAt, e.nameLength)), std::move(md5), e.size, std::string(Text(e.sha256At, e.sha256Length)),
          Patches(i)};
}

std::vector<ResInfo> ResList::Infos() const {
  std::vector<ResInfo> infos;
  infos.reserve(m_entries.size());
  for (std::size_t i = 0; i < m_entries.size(); ++i) infos.push_back(Info(i));
  return infos;
}

}  // namespace quorvel
