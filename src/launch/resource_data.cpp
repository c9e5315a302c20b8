#include "launch/resource_data.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "util/file_utils.h"
#include "util/path_utils.h"
#include "core/content_location.h"
#include "logging/log_utils.h"
#include "platform/crypto/crypto.h"
#include "platform/fs/file_system.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
std::optional<std::vector<ResInfo>> ReadList(const std::string& path) {
  try {
    return ResInfo::DecodeList(FileUtils::ReadAllText(path));
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return std::nullopt;
  }
}
}  // namespace

namespace {
std::string JournalPath() { return PathUtils::CombinePath(ContentLocation::CurrentFolder(), "version.journal"); }
std::string ListPath() { return PathUtils::CombinePath(ContentLocation::CurrentFolder(), "version.json"); }
// The first 8 hex digits of the MD5 of a line's entry text: enough to tell a torn or damaged line.
std::string LineCheck(std::string_view entry) { return Crypto::ToHex(Crypto::Md5Digest(AsBytes(entry)), false).substr(0, 8); }
}  // namespace

std::string ResourceData::JournalLine(const ResInfo& info) {
  std::string entry = ResInfo::EncodeList({info});
  entry = entry.substr(1, entry.size() - 2);  // the object without the array's brackets
  return StringUtils::LinkText(entry, "\t", LineCheck(entry), "\n");
}

std::size_t ResourceData::Replay(std::string_view journal) {
  std::size_t applied = 0;
  while (!journal.empty()) {
    const std::size_t end = journal.find('\n');
    if (end == std::string_view::npos) break;  // torn: the write never finished
    const std::string_view line = journal.substr(0, end);
    journal.remove_prefix(end + 1);
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos || line.substr(tab + 1) != LineCheck(line.substr(0, tab))) continue;
    const auto entries = ResInfo::DecodeList(StringUtils::LinkText("[", line.substr(0, tab), "]"));
    if (!entries || entries->size() != 1) continue;
    Record(entries->front());
    ++applied;
  }
  return applied;
}

void ResourceData::Load(std::string_view) {
  const std::string downloaded = PathUtils::CombinePath(ContentLocation::CurrentFolder(), "version.json");
  std::optional<std::vector<ResInfo>> list;
  std::error_code ec;
  if (std::filesystem::is_regular_file(downloaded, ec)) {
    list = ReadList(downloaded);
    // Emptied or torn (a power cut, a full disk): read as absent it would skip every later update,
    // so the packaged list stands in and the update that follows writes a whole one again.
    if (!list) LogUtils::LogWarning(StringUtils::LinkText("unreadable version list, the packaged one is used: ", downloaded));
  }
  if (!list) list = ReadList(PathUtils::CombinePath(ContentLocation::PackagedFolder(ContentLocation::MethodName()), "version.json"));
  SetResourceDatas(std::move(list));
  std::string journal;
  try {
    if (auto bytes = FileSystem::ReadWholeFile(JournalPath())) journal.assign(bytes->begin(), bytes->end());
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  if (!journal.empty()) {
    // Files an earlier run finished after the list was last written: fold them in now.
    Replay(journal);
    try {
      if (m_resourceDatas) {
        Save();
      } else {
        FileUtils::FileDelete(JournalPath());  // nothing valid in it, and no list to fold into
      }
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
  }
  if (!m_resourceDatas) LogUtils::Log("Load version file error!");
}

void ResourceData::SetResourceDatas(std::optional<std::vector<ResInfo>> list) {
  m_resourceDatas = std::move(list);
  Reindex();
}

void ResourceData::Reindex() {
  m_firstByName.Clear();
  if (m_resourceDatas) m_firstByName.Rebuild(*m_resourceDatas);
}

void ResourceData::Update(const ResInfo& info) {
  // The local list says which version each file is; the server's patches to it are no part of that.
  ResInfo held = info;
  held.patches.clear();
  Record(held);
  m_journal.Append(JournalPath(), JournalLine(held));
  ++m_journalLines;
}

void ResourceData::Commit() {
  m_journal.Sync();
  // Folding costs the whole list, so it waits until the journal is as long: each record then pays
  // a bounded share however long the list.
  const std::size_t bound = std::max<std::size_t>(4096, m_resourceDatas ? m_resourceDatas->size() : 0);
  if (m_journalLines > bound) Save();
}

void ResourceData::Record(const ResInfo& info) {
  if (!m_resourceDatas) m_resourceDatas.emplace();
  if (std::size_t at = m_firstByName.Find(*m_resourceDatas, info.name); at != ResNameIndex::npos) {
    ResInfo& local = (*m_resourceDatas)[at];
    local.md5 = info.md5;
    local.size = info.size;
    local.sha256 = info.sha256;
    m_firstByName.Refresh(*m_resourceDatas, at);
  } else {
    m_resourceDatas->push_back(info);
    m_firstByName.Add(*m_resourceDatas, m_resourceDatas->size() - 1);
  }
}

void ResourceData::Save() {
  const std::vector<ResInfo> none;
  FileSystem::WriteFileDurable(ListPath(), ResInfo::EncodeList(m_resourceDatas ? *m_resourceDatas : none));
  // Only once the list holds every line may the journal go; a journal that outlives a power cut
  // here is replayed onto a list that already has its lines, to the same result.
  m_journal.Close();
  FileUtils::FileDelete(JournalPath());
  m_journalLines = 0;
}

const ResInfo* ResourceData::Find(std::string_view name) const {
  if (!m_resourceDatas) return nullptr;
  const std::size_t at = m_firstByName.Find(*m_resourceDatas, name);
  return at == ResNameIndex::npos ? nullptr : &(*m_resourceDatas)[at];
}

namespace {
// The server entries (0 .. n-1) that are new or changed, in order. Two lookups' memory is asked for
// ahead of them: the slot kSlotAhead entries on, the name its slot points at kNameAhead entries on
// (by then the slot has come), so on long lists the lookups rarely wait for memory.
template <class Entries, class Visit>
void ForEachChanged(const ResNameIndex& index, const std::vector<ResInfo>& local, const Entries& server, std::size_t n,
                    Visit&& visit) {
  constexpr std::size_t kSlotAhead = 16, kNameAhead = 8;
  for (std::size_t i = 0; i < std::min(n, kSlotAhead); ++i) index.Prefetch(server.Hash(i));
  for (std::size_t i = 0; i < std::min(n, kNameAhead); ++i) index.PrefetchName(server.Hash(i));
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kSlotAhead < n) index.Prefetch(server.Hash(i + kSlotAhead));
    if (i + kNameAhead < n) index.PrefetchName(server.Hash(i + kNameAhead));
    if (!index.HasChecksum(local, server.Name(i), server.Hash(i), server.Key(i), server.Md5(i))) visit(i);
  }
}

struct DecodedEntries {
  const ResList& list;
  std::uint64_t Hash(std::size_t i) const { return list[i].nameHash; }
  std::string_view Name(std::size_t i) const { return list.Name(i); }
  const ChecksumKey& Key(std::size_t i) const { return list[i].md5Key; }
  std::string_view Md5(std::size_t i) const { return list.Md5Text(i); }
};

// Entries given as ResInfo: hashes and keys made as the comparison goes (hashes a little ahead).
struct InfoEntries {
  const std::vector<ResInfo>& list;
  mutable std::vector<std::uint64_t> hashes;
  explicit InfoEntries(const std::vector<ResInfo>& l) : list(l) {
    hashes.reserve(l.size());
    for (const ResInfo& e : l) hashes.push_back(ResNameIndex::Hash(e.name));
  }
  std::uint64_t Hash(std::size_t i) const { return hashes[i]; }
  std::string_view Name(std::size_t i) const { return list[i].name; }
  ChecksumKey Key(std::size_t i) const { return ChecksumKey::Of(list[i].md5); }
  std::string_view Md5(std::size_t i) const { return list[i].md5; }
};
}  // namespace

std::deque<ResInfo> ResourceData::NeedUpdate(const std::vector<ResInfo>& server) const {
  if (!m_resourceDatas) throw std::logic_error("the local resource list is not loaded");
  std::deque<ResInfo> queue;
  ForEachChanged(m_firstByName, *m_resourceDatas, InfoEntries(server), server.size(),
                 [&](std::size_t i) { queue.push_back(server[i]); });
  return queue;
}

std::vector<std::uint32_t> ResourceData::NeedUpdate(const ResList& server) const {
  if (!m_resourceDatas) throw std::logic_error("the local resource list is not loaded");
  std::vector<std::uint32_t> changed;
  ForEachChanged(m_firstByName, *m_resourceDatas, DecodedEntries{server}, server.size(),
                 [&](std::size_t i) { changed.push_back(static_cast<std::uint32_t>(i)); });
  return changed;
}

}  // namespace quorvel
