#include "launch/resource_data.h"

#include <algorithm>
#include <stdexcept>

#include "util/file_utils.h"
#include "util/path_utils.h"
#include "core/content_location.h"
#include "logging/log_utils.h"

namespace quorvel {

namespace {
// ASCII letter case only (checksums are hex text); std::toupper's locale lookup per character was
// most of the cost of comparing long lists.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameChecksum(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the common case, compared wholesale
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}
}  // namespace

void ResourceData::Load(std::string_view) {
  const std::string text = FileUtils::ReadAllText(ContentLocation::ResPath("version.json"));
  SetResourceDatas(ResInfo::DecodeList(text));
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
  if (!m_resourceDatas) m_resourceDatas.emplace();
  if (std::size_t at = m_firstByName.Find(*m_resourceDatas, info.name); at != ResNameIndex::npos) {
    ResInfo& local = (*m_resourceDatas)[at];
    local.md5 = info.md5;
    local.size = info.size;
    local.sha256 = info.sha256;
  } else {
    m_resourceDatas->push_back(info);
    m_firstByName.Add(*m_resourceDatas, m_resourceDatas->size() - 1);
  }
  Save();
}

void ResourceData::Save() const {
  const std::vector<ResInfo> none;
  FileUtils::WriteAllText(PathUtils::CombinePath(ContentLocation::CurrentFolder(), "version.json"),
                          ResInfo::EncodeList(m_resourceDatas ? *m_resourceDatas : none));
}

std::deque<ResInfo> ResourceData::NeedUpdate(const std::vector<ResInfo>& server) const {
  if (!m_resourceDatas) throw std::logic_error("the local resource list is not loaded");
  const std::vector<ResInfo>& local = *m_resourceDatas;
  // Hashes run kAhead entries in front of the lookups, whose table slots are fetched meanwhile:
  // on long lists each lookup would otherwise wait for memory.
  constexpr std::size_t kAhead = 16;
  std::uint64_t hashes[kAhead];
  const std::size_t n = server.size();
  for (std::size_t i = 0; i < std::min(n, kAhead); ++i) {
    hashes[i] = ResNameIndex::Hash(server[i].name);
    m_firstByName.Prefetch(hashes[i]);
  }
  std::deque<ResInfo> queue;
  for (std::size_t i = 0; i < n; ++i) {
    const ResInfo& entry = server[i];
    const std::uint64_t hash = hashes[i % kAhead];
    if (i + kAhead < n) {
      hashes[i % kAhead] = ResNameIndex::Hash(server[i + kAhead].name);
      m_firstByName.Prefetch(hashes[i % kAhead]);
    }
    const std::size_t at = m_firstByName.Find(local, entry.name, hash);
    if (at == ResNameIndex::npos || !SameChecksum(local[at].md5, entry.md5)) queue.push_back(entry);
  }
  return queue;
}

}  // namespace quorvel
