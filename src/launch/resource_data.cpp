#include "launch/resource_data.h"

#include <stdexcept>

#include "content/file_utils.h"
#include "content/path_utils.h"
#include "hotfix/method_manager.h"
#include "logging/log_utils.h"

namespace quorvel {

namespace {
bool SameChecksum(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

void ResourceData::Load(std::string_view) {
  const std::string text = FileUtils::ReadAllText(MethodManager::GetResPath("version.json"));
  SetResourceDatas(ResInfo::DecodeList(text));
  if (!m_resourceDatas) LogUtils::Log("Load version file error!");
}

void ResourceData::SetResourceDatas(std::optional<std::vector<ResInfo>> list) {
  m_resourceDatas = std::move(list);
  Reindex();
}

void ResourceData::Reindex() {
  m_firstByName.clear();
  if (!m_resourceDatas) return;
  m_firstByName.reserve(m_resourceDatas->size());
  for (std::size_t i = 0; i < m_resourceDatas->size(); ++i) m_firstByName.try_emplace((*m_resourceDatas)[i].name, i);
}

const ResInfo* ResourceData::FindFirst(const std::string& name) const {
  auto it = m_firstByName.find(name);
  return it == m_firstByName.end() ? nullptr : &(*m_resourceDatas)[it->second];
}

void ResourceData::Update(const ResInfo& info) {
  if (!m_resourceDatas) m_resourceDatas.emplace();
  if (auto it = m_firstByName.find(info.name); it != m_firstByName.end()) {
    ResInfo& local = (*m_resourceDatas)[it->second];
    local.md5 = info.md5;
    local.size = info.size;
  } else {
    m_firstByName.emplace(info.name, m_resourceDatas->size());
    m_resourceDatas->push_back(info);
  }
  Save();
}

void ResourceData::Save() const {
  const std::vector<ResInfo> none;
  FileUtils::WriteAllText(PathUtils::CombinePath(MethodManager::ResourcePath(), "version.json"),
                          ResInfo::EncodeList(m_resourceDatas ? *m_resourceDatas : none));
}

std::deque<ResInfo> ResourceData::NeedUpdate(const std::vector<ResInfo>& server) const {
  if (!m_resourceDatas) throw std::logic_error("the local resource list is not loaded");
  std::deque<ResInfo> queue;
  for (const ResInfo& entry : server) {
    const ResInfo* local = FindFirst(entry.name);
    if (!local || !SameChecksum(local->md5, entry.md5)) queue.push_back(entry);
  }
  return queue;
}

}  // namespace quorvel
