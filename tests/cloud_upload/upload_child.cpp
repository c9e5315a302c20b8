// A process that puts one file into the object store resumably, for the test that kills it:
// upload_child <storage> <CA file> <zone host> <access key> <secret key> <bucket> <key> <file>
//              <part size> <parts in flight> [power <n>]
// Its records live where the app keeps them (in <storage>). Prints "progress <sent> <total>" lines.
// With "power n" the power is cut right before its nth file operation (what was not synced is
// lost). Exit 0: stored. Exit 1: the upload failed (the cause on stderr). Exit 2: bad arguments.
// FileSystem::kFaultExitCode: the power cut ended it.
#include <cstdio>
#include <string>

#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/cloud_upload/qiniu_upload.h"
#include "engine/engine.h"
#include "engine/services/engine_services.h"
#include "platform/fs/file_system.h"
#include "platform/http/http.h"

int main(int argc, char** argv) {
  using namespace quorvel;
  const bool power = argc == 13 && std::string(argv[11]) == "power";
  if (argc != 11 && !power) {
    std::fprintf(stderr, "usage: upload_child <storage> <ca> <zone host> <ak> <sk> <bucket> <key> <file> <part size> "
                         "<parts in flight>\n");
    return 2;
  }
  EngineSettings settings;
  settings.persistentDataPath = argv[1];
  settings.echoLogToStderr = false;
  Engine engine(settings);
  EngineServices::AttachHttp();
  HttpClient::Instance().SetExtraCaFile(argv[2]);
  QiNiuTools::CloudUploadSettings upload = QiNiuTools::CloudUploadSettings::Defaults();
  upload.zoneQueryHost = argv[3];
  upload.partSize = std::stoll(argv[9]);
  upload.resumableThreshold = upload.partSize;
  upload.partsInFlight = std::stoi(argv[10]);
  QiNiuTools::CloudUploadSettings::Set(upload);

  if (power) FileSystem::InjectPowerLoss(std::stoull(argv[12]));
  int exitCode = -1;
  QiNiuTools::QiNiuUpLoad::UpLoadFile(
      argv[4], argv[5], argv[7], argv[6], argv[8], [&](const std::string&) { exitCode = 0; },
      [](std::int64_t sent, std::int64_t total) {
        std::printf("progress %lld %lld\n", static_cast<long long>(sent), static_cast<long long>(total));
        std::fflush(stdout);
      },
      [&](const std::string& cause) {
        std::fprintf(stderr, "%s\n", cause.c_str());
        exitCode = 1;
      });
  while (exitCode < 0) {
    HttpClient::Instance().Wait(std::chrono::milliseconds(20));
    engine.Step(1.0 / 60);
  }
  return exitCode;
}
