// Shared by the fuzz targets that decode what the engine reads from its storage folder or receives
// as host messages: one quiet engine per process, storing under a temporary folder of its own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace quorvel::fuzz {

inline Engine& TheEngine() {
  static Engine engine([] {
    const auto root = std::filesystem::temp_directory_path() / ("quorvel-fuzz-engine-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "storage");
    std::filesystem::create_directories(root / "packaged");
    EngineSettings settings;
    settings.persistentDataPath = (root / "storage").string();
    settings.streamingAssetsPath = (root / "packaged").string();
    settings.echoLogToStderr = false;
    return settings;
  }());
  return engine;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace quorvel::fuzz
