// A content update of 2,000 files of 16 KiB from nginx on loopback through
// VersionUpgradeManager::UpdateResource (each file resumable, checksum-checked, synced to disk and
// recorded durably in version.json's journal) against one curl process fetching the same URLs one
// after the other over one connection, in the same run; then 10,000 files the same way, and the
// 2,000 files again over a local list of 100,000 entries, whose per-file cost must stay that of a
// short list.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "content/download_manager.h"
#include "core/manager_center.h"
#include "product/quorvel_manager_constructor.h"
#include "launch/version_upgrade_manager.h"
#include "platform/crypto/crypto.h"
#include "engine/engine.h"
#include "platform/http/http.h"
#include "servers/nginx_server.h"
#include "support/bench_tools.h"
#include "engine/services/engine_services.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr int kFiles = 10000;   // written to the server; the first kSmall form the 2,000 case
constexpr int kSmall = 2000;
constexpr int kLongList = 100000;
constexpr std::size_t kFileSize = 16 * 1024;
constexpr int kRounds = 3;

std::string FileName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "bundles/f%04d.bin", i);
  return name;
}

std::vector<ResInfo> WriteContent(const std::string& folder) {
  std::mt19937 gen(11);
  std::vector<ResInfo> list;
  std::string bytes(kFileSize, '\0');
  for (int i = 0; i < kFiles; ++i) {
    for (char& c : bytes) c = static_cast<char>(gen());
    const std::string path = folder + "/v3/" + FileName(i);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    list.push_back({FileName(i), Crypto::ToHex(Crypto::Md5Digest(AsBytes(bytes)), false), static_cast<std::int64_t>(kFileSize)});
  }
  return list;
}

struct Engined {
  explicit Engined(const std::string& storage, const std::string& packaged) : engine(Settings(storage, packaged)) {
    ManagerCenter::ResetForTests();  // a fresh registry per round, as at a start-up
    EngineServices::AttachHttp();
    ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
  }
  ~Engined() { ManagerCenter::ResetForTests(); }
  static EngineSettings Settings(const std::string& storage, const std::string& packaged) {
    EngineSettings s;
    s.persistentDataPath = storage;
    s.streamingAssetsPath = packaged;
    s.echoLogToStderr = false;
    return s;
  }
  void PumpUntil(const bool& done) {
    while (!done) {
      HttpClient::Instance().Wait(std::chrono::milliseconds(10));
      engine.Step(1.0 / 60);
    }
  }
  Engine engine;
};

// Seconds for the whole update; false in `ok` when it failed.
double UpdateThroughShell(const std::string& storage, const std::string& packaged, const std::string& listUrl,
                          const std::vector<ResInfo>& server, bool& ok) {
  Engined shell(storage, packaged);
  VersionUpgradeManager& versions = *VersionUpgradeManager::Singleton();
  versions.SetUpdateInfo(std::vector<std::optional<UpdateData>>{UpdateData{3, 0, "2.2.3.4", "", listUrl, ""}});
  bool done = false;
  ok = false;
  const double start = bench::Now();
  versions.UpdateResource(versions.GetNeedUpdate(*ContentList::Check(server)), "2.2.3.4", [&] { ok = done = true; },
                          [&](const std::optional<std::string>& url, const DownloadError&) {
                            std::fprintf(stderr, "failed: %s\n", url.value_or("(no url)").c_str());
                            done = true;
                          },
                          {});
  shell.PumpUntil(done);
  return bench::Now() - start;
}

// The same through the app's own frame loop (Engine::Run at 60 frames a second, the wait between
// frames included), as a student's device runs it; seconds.
double UpdateThroughPacedShell(const std::string& storage, const std::string& packaged, const std::string& listUrl,
                               const std::vector<ResInfo>& server, bool& ok) {
  Engined shell(storage, packaged);
  shell.engine.setTargetFrameRate(60);
  VersionUpgradeManager& versions = *VersionUpgradeManager::Singleton();
  versions.SetUpdateInfo(std::vector<std::optional<UpdateData>>{UpdateData{3, 0, "2.2.3.4", "", listUrl, ""}});
  ok = false;
  const double start = bench::Now();
  versions.UpdateResource(versions.GetNeedUpdate(*ContentList::Check(server)), "2.2.3.4",
                          [&] {
                            ok = true;
                            shell.engine.Quit(0);
                          },
                          [&](const std::optional<std::string>&, const DownloadError&) { shell.engine.Quit(1); }, {});
  shell.engine.Run();
  return bench::Now() - start;
}

// curl over the first n URLs, one process, one connection; seconds.
double CurlFirst(bench::ScratchFolder& scratch, const NginxServer& nginx, const std::vector<ResInfo>& server, int n) {
  const std::string conf = scratch.Path("curl" + std::to_string(n) + ".conf");
  {
    std::ofstream config(conf);
    config << "silent\nfail\n";
    for (int i = 0; i < n; ++i)
      config << "url = \"" << nginx.Url("/v3/" + server[i].name) << "\"\noutput = \"" << scratch.Path("curl/" + server[i].name)
             << "\"\n";
    config << "create-dirs\n";
  }
  fs::remove_all(scratch.Path("curl"));
  return bench::RunProcess({"curl", "-K", conf}, scratch.Path("curl.out"));
}

// Connections the download manager opened for three files in a row (keep-alive: 1, 0, 0).
std::string ConnectionsForThree(const std::string& storage, const std::string& packaged, const NginxServer& nginx,
                                const std::vector<ResInfo>& server) {
  Engined shell(storage, packaged);
  std::string counts;
  for (int i = 0; i < 3; ++i) {
    bool done = false;
    auto request = DownLoadManager::Singleton()->HttpDownLoad(
        nginx.Url("/v3/" + server[i].name), [&](const std::string&, Bytes) { done = true; },
        [&](const std::string&, const DownloadError&) { done = true; }, {}, {.md5 = server[i].md5}, true);
    shell.PumpUntil(done);
    if (i > 0) counts += ",";
    counts += std::to_string(request->connectionsOpened());
  }
  return counts;
}

// The part of an update that is the local list's bookkeeping: 2,000 records, one journal line each,
// synced once.
double RecordAll(const std::string& storage, const std::string& packaged, const std::vector<ResInfo>& server) {
  Engined shell(storage, packaged);
  ResourceData data;
  data.Load("Quorvel");
  const double start = bench::Now();
  for (const ResInfo& entry : server) data.Update(entry);
  data.Commit();
  return bench::Now() - start;
}

// The one cost of a run that grows with the local list: folding the journal into version.json
// (encoded whole and written durably) when the run ends; seconds.
double FoldAtTheEnd(const std::string& storage, const std::string& packaged, const std::vector<ResInfo>& server) {
  Engined shell(storage, packaged);
  ResourceData data;
  data.Load("Quorvel");
  for (const ResInfo& entry : server) data.Update(entry);
  data.Commit();
  const double start = bench::Now();
  data.Save();
  return bench::Now() - start;
}

}  // namespace

int main() {
  bench::ScratchFolder scratch;
  const std::vector<ResInfo> all = WriteContent(scratch.Path("content"));
  const std::vector<ResInfo> server(all.begin(), all.begin() + kSmall);
  const std::string packaged = scratch.Path("packaged");
  fs::create_directories(packaged + "/Quorvel/Config");
  fs::create_directories(packaged + "/Quorvel/Android");
  std::ofstream(packaged + "/Quorvel/Config/game.json") << R"({"version":"2.2.0"})";
  std::ofstream(packaged + "/Quorvel/Android/version.json") << "[]";
  // The same package with a local list of 100,000 other files.
  const std::string longPackaged = scratch.Path("packaged-long");
  fs::create_directories(longPackaged + "/Quorvel/Config");
  fs::create_directories(longPackaged + "/Quorvel/Android");
  std::ofstream(longPackaged + "/Quorvel/Config/game.json") << R"({"version":"2.2.0"})";
  {
    std::vector<ResInfo> local;
    for (int i = 0; i < kLongList; ++i) local.push_back({"old/o" + std::to_string(i) + ".bin", "0123456789ABCDEF0123456789ABCDEF", 16384});
    std::ofstream(longPackaged + "/Quorvel/Android/version.json") << ResInfo::EncodeList(local);
  }
  NginxServer nginx(scratch.Path("content"));
  const std::string listUrl = nginx.Url("/v3/version.json");

  double curl = 1e9, shell = 1e9, curl10k = 1e9, shell10k = 1e9, shellLong = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    curl = std::min(curl, CurlFirst(scratch, nginx, all, kSmall));
    bool ok = false;
    shell = std::min(shell, UpdateThroughShell(scratch.Path("storage" + std::to_string(round)), packaged, listUrl, server, ok));
    if (!ok) return 1;
    shellLong = std::min(shellLong, UpdateThroughShell(scratch.Path("long" + std::to_string(round)), longPackaged, listUrl, server, ok));
    if (!ok) return 1;
    fs::remove_all(scratch.Path("storage" + std::to_string(round)));
    fs::remove_all(scratch.Path("long" + std::to_string(round)));
  }
  curl10k = CurlFirst(scratch, nginx, all, kFiles);
  {
    bool ok = false;
    shell10k = UpdateThroughShell(scratch.Path("storage10k"), packaged, listUrl, all, ok);
    if (!ok) return 1;
  }
  double paced = 0;
  {
    bool ok = false;
    paced = UpdateThroughPacedShell(scratch.Path("paced"), packaged, listUrl, server, ok);
    if (!ok) return 1;
  }
  const std::string shellConnections = ConnectionsForThree(scratch.Path("probe"), packaged, nginx, server);
  const double records = RecordAll(scratch.Path("records"), packaged, server);
  const double foldShort = FoldAtTheEnd(scratch.Path("fold-short"), packaged, server);
  const double foldLong = FoldAtTheEnd(scratch.Path("fold-long"), longPackaged, server);

  std::printf("files                         %6d of %zu KiB, best of %d alternating rounds\n", kSmall, kFileSize / 1024, kRounds);
  std::printf("curl, one process             %8.3f s  %7.0f files/s\n", curl, kSmall / curl);
  std::printf("UpdateResource (durable)      %8.3f s  %7.0f files/s  (connections for 3 files in a row: %s)\n", shell,
              kSmall / shell, shellConnections.c_str());
  std::printf("ratio shell / curl            %8.2fx   (target >= 1.00x)\n", curl / shell);
  std::printf("same over a 100k-entry list   %8.3f s  per file %.1f us vs %.1f us  (target: no more)\n", shellLong,
              shellLong / kSmall * 1e6, shell / kSmall * 1e6);
  std::printf("10,000 files: curl            %8.3f s   shell %8.3f s   ratio %.2fx (one round)\n", curl10k, shell10k,
              curl10k / shell10k);
  std::printf("in the app's 60 fps loop         %8.3f s  %7.0f files/s  (%.0f frames; one round)\n", paced, kSmall / paced,
              paced * 60);
  std::printf("fold at the end of a run      %8.3f s over the 2k list, %.3f s over the 100k list (%.1f us a file of 2,000)\n",
              foldShort, foldLong, (foldLong - foldShort) / kSmall * 1e6);
  std::printf("journal bookkeeping           %8.3f s  (the 2,000 records alone, one journal line each)\n", records);
  return 0;
}
