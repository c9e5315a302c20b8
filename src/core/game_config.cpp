/*
 * Reads game.json into an optional record and answers questions about it, and composes the
 * four-part version. The first two parts come from game.json, the last two from the serverVersion
 * file. Version caches its first successful result in mVersions; UpdateVersion then changes that
 * cache and writes it back to the file.
 */
#include "core/game_config.h"

#include <filesystem>
#include <limits>

#include "util/file_utils.h"
#include "util/path_utils.h"
#include "core/manager_center.h"
#include "core/content_location.h"
#include "core/global.h"
#include "logging/log_utils.h"
#include "platform/fs/file_system.h"
#include "util/string_utils.h"

namespace quorvel {

GameConfig* GameConfig::Singleton() { return ManagerCenter::Singleton().Get<GameConfig>(); }

std::string GameConfig::GameConfigFile() {
  return PathUtils::CombinePath(PathUtils::StreamingAssetsWWWPath(), ContentLocation::MethodName(), "Config", "game.json");
}

// A text that does not parse or decode empties the record, whereas an exception while reading
// leaves the earlier record in place. The result does not tell these apart from success;
// configData() shows whether a record is held.
bool GameConfig::Load(const std::string& path) {
  try {
    const std::string text = FileUtils::ReadAllText(path);
    std::string error;
    auto json = JsonValue::Parse(text, &error);
    mConfigData = json ? ConfigData::FromJson(*json) : std::nullopt;
    if (!mConfigData) LogUtils::LogError("Load GameConfig Error!!");
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    LogUtils::LogError("Load GameConfig Error!!");
  }
  return true;
}

// The member pointer selects the field, so an unloaded configuration and an absent key both read
// as the empty text for each getter built on this.
std::string GameConfig::Configured(std::optional<std::string> ConfigData::*field) const {
  if (!mConfigData) return {};
  return ((*mConfigData).*field).value_or(std::string());
}

// The folder carries the local version, so a new app version looks for a serverVersion file of its
// own.
std::string GameConfig::ServerVersionFile() const {
  return PathUtils::CombinePath(ContentLocation::Folder(ContentLocation::MethodName(), LocalVersion()), "serverVersion");
}

std::string GameConfig::LocalVersion() const { return Configured(&ConfigData::version); }

// Call only when mVersions is set; it is dereferenced unchecked.
std::string GameConfig::JoinVersions() const {
  const auto& v = *mVersions;
  return StringUtils::LinkText(v[0], ".", v[1], ".", v[2], ".", v[3]);
}

std::string GameConfig::Version() {
  if (mVersions) return JoinVersions();
  const auto parts = StringUtils::StringSplit(LocalVersion(), ".");
  // The failure is not cached, so a later call can still succeed once a usable version has been
  // loaded.
  if (parts.size() < 2) {
    LogUtils::LogError("version error !");
    return {};
  }
  std::array<std::string, 4> versions{parts[0], parts[1], "0", "0"};
  const std::string file = ServerVersionFile();
  std::error_code ec;
  if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
    const std::string text = FileUtils::ReadAllText(file);
    const auto content = StringUtils::StringSplit(text, ".");
    if (!text.empty() && content.size() >= 2) {
      versions[2] = content[content.size() - 2];
      versions[3] = content[content.size() - 1];
    }
  }
  mVersions = versions;
  return JoinVersions();
}

std::optional<std::pair<int, int>> GameConfig::MainVersionPair(std::string_view version) {
  const auto parts = StringUtils::StringSplit(version, ".");
  if (parts.size() < 2) return std::nullopt;
  const int major = StringUtils::StringToInt(parts[0]);
  const int minor = StringUtils::StringToInt(parts[1]);
  // -1 is taken as the mark of a part that is not a number.
  if (major == -1 || minor == -1) return std::nullopt;
  return std::pair{major, minor};
}

int GameConfig::GetMainVersion(std::string_view version) {
  const auto main = MainVersionPair(version);
  if (!main) return -1;
  const auto [major, minor] = *main;
  // Server text: a major version near the int range must not overflow.
  const std::int64_t value = 10 * static_cast<std::int64_t>(major) + minor;
  // For example, (2, 2) gives 22. (214748364, 7) gives 2147483647, the largest int, and a minor of
  // 8 would give -1.
  return value < 0 || value > std::numeric_limits<int>::max() ? -1 : static_cast<int>(value);
}

bool GameConfig::CheckMainVersion(std::string_view version) const {
  // As a pair: with 10 × major + minor, "1.12" would match "2.2".
  const auto main = MainVersionPair(version);
  // The first test matters: without it, two unreadable versions would compare equal as two empty
  // optionals.
  return main && main == MainVersionPair(LocalVersion());
}

void GameConfig::UpdateVersion(std::string_view serverVersion) {
  const auto parts = StringUtils::StringSplit(serverVersion, ".");
  if (serverVersion.empty() || parts.size() < 2) return;
  // The version check always reads Version first; compose it here if it has not, rather than fail.
  if (!mVersions && Version().empty()) return;
  (*mVersions)[2] = parts[parts.size() - 2];
  (*mVersions)[3] = parts[parts.size() - 1];
  // Durable before the caller drops the pending update: a power cut must not leave the update
  // recorded as complete beside an empty or missing version.
  FileSystem::WriteFileDurable(ServerVersionFile(), JoinVersions());
}

std::string GameConfig::ApiURL() const { return Configured(&ConfigData::apiUrl); }

bool GameConfig::ShowLogFlag() const { return StringUtils::StringToBool(Configured(&ConfigData::showLogFlag)); }

std::string GameConfig::Environment() const { return mEnvironment.empty() ? LocalEnvironment() : mEnvironment; }

std::string GameConfig::LocalEnvironment() const { return Configured(&ConfigData::env); }

GameModel GameConfig::GetModel() const {
  std::string model = Configured(&ConfigData::model);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : model) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Any other text, an absent key included, means Standalone.
  return model == "native" ? GameModel::Native : GameModel::Standalone;
}

}  // namespace quorvel
