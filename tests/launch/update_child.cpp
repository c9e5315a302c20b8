// A process that runs one content update over the given storage, for the tests that kill it or cut
// its power at chosen moments:
//   update_child <storage> <packaged files> <list url> <version> <server list file> <mode> [n]
// mode: "run" (no fault), "kill" (ends before the nth file operation), "power" (a power cut before
// the nth operation, or right after the update ends if it never came), "names" (the same cut with
// every name change kept, only unsynced data lost). An interrupted update is resumed first.
// Prints "operations <count>" when the update ends. Exit 0: it succeeded; 1: it failed; 2: bad
// arguments; FileSystem::kFaultExitCode: the fault ended it.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/manager_center.h"
#include "launch/version_upgrade_manager.h"
#include "engine/engine.h"
#include "platform/fs/file_system.h"
#include "platform/http/http.h"
#include "product/quorvel_manager_constructor.h"
#include "engine/services/engine_services.h"

int main(int argc, char** argv) {
  using namespace quorvel;
  const std::string mode = argc >= 7 ? argv[6] : "";
  const bool faulty = mode == "kill" || mode == "power" || mode == "names";
  if (argc != (faulty ? 8 : 7) || (!faulty && mode != "run")) {
    std::fprintf(stderr, "usage: update_child <storage> <packaged> <list url> <version> <server list> run|kill|power|names [n]\n");
    return 2;
  }
  const std::uint64_t nth = faulty ? std::strtoull(argv[7], nullptr, 10) : 0;
  EngineSettings settings;
  settings.persistentDataPath = argv[1];
  settings.streamingAssetsPath = argv[2];
  settings.echoLogToStderr = false;
  Engine engine(settings);
  EngineServices::AttachHttp();
  std::optional<ContentList> server;
  if (std::FILE* list = std::fopen(argv[5], "rb")) {
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, list)) > 0;) text.append(buffer, n);
    std::fclose(list);
    server = ContentList::Decode(text);
  }
  if (!server) {
    std::fprintf(stderr, "unreadable server list %s\n", argv[5]);
    return 2;
  }
  if (mode == "kill") FileSystem::InjectKill(nth);
  if (mode == "power" || mode == "names") FileSystem::InjectPowerLoss(nth, mode == "names");

  ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  VersionUpgradeManager* versions = VersionUpgradeManager::Singleton();
  versions->maxParallelDownloads = 4;
  versions->SetUpdateInfo(std::vector<std::optional<UpdateData>>{UpdateData{3, 0, argv[4], "", argv[3], ""}});
  std::optional<bool> ok;
  auto onDone = [&] { ok = true; };
  auto onFailed = [&](const std::optional<std::string>&, const DownloadError&) { ok = false; };
  if (!versions->ResumePendingUpdate(onDone, onFailed, {}))
    versions->UpdateResource(versions->GetNeedUpdate(*server), argv[4], onDone, onFailed, {});
  while (!ok) {
    HttpClient::Instance().Wait(std::chrono::milliseconds(5));
    engine.Step(1.0 / 60);
  }
  std::printf("operations %llu\n", static_cast<unsigned long long>(FileSystem::InjectFault(0)));
  std::fflush(stdout);
  if (mode == "power" || mode == "names") {
    FileSystem::SimulatePowerCut(mode == "names");  // the power goes right after the update ends
    std::_Exit(*ok ? 0 : 1);
  }
  return *ok ? 0 : 1;
}
