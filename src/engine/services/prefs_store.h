// PrefsStore: persistent key-value texts in the private storage folder ("prefs.json"), written by
// atomic replace on every change, so a crash never leaves a half-written store.
//
//   PrefsStore prefs(engine.storage().persistentDataPath());  // or EngineServices::Prefs()
//   prefs.SetString("GETUICID", id);
//   std::optional<std::string> v = prefs.GetString("Quorvel.SystemPrefs");
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class PrefsStore {
 public:
  // Loads the store in `folder`; a missing or unreadable file starts empty.
  explicit PrefsStore(std::string folder);

  std::optional<std::string> GetString(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  // Writes the change to disk before returning; returns false when it could not be saved (the change
  // still holds in memory). Deleting a missing key changes nothing and returns true.
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  const std::string& filePath() const { return m_path; }

 private:
  bool Save() const;
  std::string m_path;
  std::map<std::string, std::string, std::less<>> m_values;
};

}  // namespace quorvel
