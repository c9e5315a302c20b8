// GameConfig: the configuration shipped with the app (game.json) and the composed four-part version
// (app major.minor, content major.minor from the serverVersion file beside the downloaded content).
//
//   GameConfig* config = GameConfig::Singleton();
//   config->Version();               // "2.2.3.15"
//   config->UpdateVersion("2.2.4.1");  // after a content update
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/i_manager.h"
#include "core/config_data.h"
#include "core/game_model.h"

namespace quorvel {

class GameConfig : public IManager {
 public:
  static constexpr std::string_view methodName = "Quorvel";

  // Empty until Load; the composition root loads game.json and applies the log switch.
  GameConfig() = default;

  // Registry lookup: the registered configuration, or null.
  static GameConfig* Singleton();

  static std::string GameConfigFile();
  // Reads and decodes the file into mConfigData; failures are logged. Always true.
  bool Load(const std::string& path);
  std::string ServerVersionFile() const;

  std::string LocalVersion() const;
  // The composed four-part version; the empty text when "version" has fewer than two parts.
  std::string Version();
  bool CheckMainVersion(std::string_view version) const;
  // 10 × major + minor, or -1 (also when that does not fit an int). Lossy: compare with MainVersionPair.
  static int GetMainVersion(std::string_view version);
  // (major, minor), or nullopt when either is missing.
  static std::optional<std::pair<int, int>> MainVersionPair(std::string_view version);
  void UpdateVersion(std::string_view serverVersion);

  std::string ApiURL() const;
  bool ShowLogFlag() const;
  std::string Environment() const;
  void SetEnvironment(std::string environment) { mEnvironment = std::move(environment); }
  std::string LocalEnvironment() const;
  GameModel GetModel() const;
  void UnInit() override {}

  const std::optional<ConfigData>& configData() const { return mConfigData; }

  // Development (a watch that reloads in place): the folder of the build now running, whose files
  // win over the downloaded content's (ContentLocation::ResPath). Empty: none.
  void SetLiveFolder(std::string folder) { mLiveFolder = std::move(folder); }
  const std::string& LiveFolder() const { return mLiveFolder; }

 private:
  std::string Configured(std::optional<std::string> ConfigData::*field) const;
  std::string JoinVersions() const;

  std::optional<ConfigData> mConfigData;
  std::optional<std::array<std::string, 4>> mVersions;
  std::string mEnvironment;
  std::string mLiveFolder;
};

}  // namespace quorvel
