// A download manager on an engine of its own over a storage folder, as the shell's content update
// has it, for the benchmarks that time downloads through it.
//
//   bench::ShellDownloads shell(storage);
//   shell.manager->HttpDownLoadToFile(url, destination, expect, handlers);
//   shell.PumpUntil(done);
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "content/download_manager.h"
#include "content/downloader_manager_log.h"
#include "engine/engine.h"
#include "engine/services/engine_services.h"
#include "platform/http/http.h"

namespace quorvel::bench {

struct ShellDownloads {
  explicit ShellDownloads(const std::string& storage) : engine(Settings(storage)) {
    EngineServices::AttachHttp();
    manager->Init(std::make_shared<DownloaderManagerLog>());
  }
  // Runs the HTTP client and the frames until `done` holds.
  void PumpUntil(const bool& done) {
    while (!done) {
      HttpClient::Instance().Wait(std::chrono::milliseconds(5));
      engine.Step(1.0 / 60);
    }
  }

  Engine engine;
  std::shared_ptr<DownLoadManager> manager{std::make_shared<DownLoadManager>()};

 private:
  static EngineSettings Settings(const std::string& storage) {
    EngineSettings settings;
    settings.persistentDataPath = storage;
    settings.echoLogToStderr = false;
    return settings;
  }
};

}  // namespace quorvel::bench
