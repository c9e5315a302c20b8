/*
 * Keeps string preferences in a map backed by one JSON object on disk. The constructor fills the
 * map, lookups read only memory, and a change goes to the map first and then through Save, which
 * rewrites the whole file.
 */
#include "engine/services/prefs_store.h"

#include <fstream>
#include <sstream>

#include "platform/fs/file_system.h"
#include "platform/json/json.h"

namespace quorvel {

namespace {
// Trailing slashes are dropped, so "/data//" gives "/data/prefs.json"; the size check keeps a lone
// "/" from being trimmed to nothing.
std::string StorePath(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/prefs.json";
}
}  // namespace

PrefsStore::PrefsStore(std::string folder) : m_path(StorePath(std::move(folder))) {
  std::ifstream in(m_path, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  const std::optional<JsonValue> doc = JsonValue::Parse(text.str());
  if (!doc) return;
  // Members that are not strings are skipped, so the next save writes the file without them.
  for (const auto& [key, value] : doc->members()) {
    // First of duplicate keys wins, as JsonValue::Find reads it.
    if (const std::string* s = value.AsString()) m_values.emplace(key, *s);
  }
}

std::optional<std::string> PrefsStore::GetString(std::string_view key) const {
  const auto found = m_values.find(key);
  if (found == m_values.end()) return std::nullopt;
  return found->second;
}

bool PrefsStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
  const auto found = m_values.find(key);
  if (found != m_values.end()) {
    // A value equal to the stored one costs no disk write.
    if (found->second == value) return true;
    found->second = std::string(value);
  } else {
    m_values.emplace(std::string(key), std::string(value));
  }
  return Save();
}

bool PrefsStore::DeleteKey(std::string_view key) {
  const auto found = m_values.find(key);
  if (found == m_values.end()) return true;
  m_values.erase(found);
  return Save();
}

bool PrefsStore::Save() const {
  JsonValue doc = JsonValue::Object();
  for (const auto& [key, value] : m_values) doc.Set(key, value);
  try {
    // Only a FileError turns into false; other exceptions reach the caller.
    FileSystem::WriteFileAtomic(m_path, doc.Dump());
    return true;
  } catch (const FileSystem::FileError&) {
    return false;
  }
}

}  // namespace quorvel
