// A process that downloads one file resumably and writes it out, for the test that kills it at
// random moments: download_child <storage folder> <url> <md5> <output file>.
// Exit 0: the output holds the file. Exit 1: the download failed. Exit 2: bad arguments.
#include <cstdio>
#include <memory>
#include <string>

#include "content/download_manager.h"
#include "content/downloader_manager_log.h"
#include "engine/engine.h"
#include "platform/fs/file_system.h"
#include "platform/http/http.h"
#include "engine/services/engine_services.h"

int main(int argc, char** argv) {
  using namespace quorvel;
  if (argc != 5) {
    std::fprintf(stderr, "usage: download_child <storage> <url> <md5> <output>\n");
    return 2;
  }
  EngineSettings settings;
  settings.persistentDataPath = argv[1];
  settings.echoLogToStderr = false;
  Engine engine(settings);
  EngineServices::AttachHttp();
  auto manager = std::make_shared<DownLoadManager>();
  manager->Init(std::make_shared<DownloaderManagerLog>());

  const std::string output = argv[4];
  int exitCode = -1;
  manager->HttpDownLoad(
      argv[2],
      [&](const std::string&, Bytes bytes) {
        // Atomically, so a kill never leaves a partial output that looks finished.
        FileSystem::WriteFileAtomic(output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        exitCode = 0;
      },
      [&](const std::string&, const DownloadError&) { exitCode = 1; }, {}, {.md5 = argv[3]}, true);
  while (exitCode < 0) {
    HttpClient::Instance().Wait(std::chrono::milliseconds(20));
    engine.Step(1.0 / 60);
  }
  return exitCode;
}
