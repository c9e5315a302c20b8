// One 200 MiB file put resumably (in parts, the store's v2 protocol) into our test object store on
// loopback: our ResumableUpLoad at 1, 4 and 8 parts in flight against the store vendor's own Node
// client uploading the same file the same way in the same run, and our peak resident memory, which
// the parts in flight bound, not the file. The store keeps parts and objects on disk, so its share
// of this process's memory is its request buffers. Three alternating rounds; min/median/max.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/cloud_upload/resumable_upload.h"
#include "platform/engine.h"
#include "platform/http_client.h"
#include "platform/json.h"
#include "servers/object_store_server.h"
#include "servers/test_certificate.h"
#include "support/bench_tools.h"

namespace {

using namespace quorvel;

constexpr std::size_t kFileSize = 200u << 20;
constexpr std::int64_t kPartSize = 4 << 20;
constexpr int kRounds = 3;
constexpr const char* kAk = "bench-ak";
constexpr const char* kSk = "bench-sk";
const std::string kSdk = (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/cloud_upload/sdk").string();

void WriteRandomFile(const std::string& path) {
  std::mt19937_64 gen(11);
  std::ofstream out(path, std::ios::binary);
  std::vector<char> piece(1u << 20);
  for (std::size_t done = 0; done < kFileSize; done += piece.size()) {
    for (std::size_t i = 0; i < piece.size(); i += 8) {
      const std::uint64_t v = gen();
      std::memcpy(piece.data() + i, &v, 8);
    }
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }
}

struct Run {
  double seconds{0};
  long peakKb{-1};
  bool ok{false};
};

Run UploadOurs(Engine& engine, const std::string& file, const std::string& key, int inFlight, const std::string& records) {
  QiNiuTools::CloudUploadSettings settings = QiNiuTools::CloudUploadSettings::Current();
  settings.partsInFlight = inFlight;
  settings.partSize = kPartSize;
  QiNiuTools::CloudUploadSettings::Set(settings);
  Run run;
  bool ended = false;
  bench::ResetPeakRss();
  const double start = bench::Now();
  QiNiuTools::ResumableUpLoad::Start(
      QiNiuTools::Mac(kAk, kSk), "bench", key, file, records,
      [&](const std::string&) {
        run.seconds = bench::Now() - start;
        run.peakKb = bench::StatusKb("VmHWM");
        run.ok = true;
        ended = true;
      },
      {},
      [&](const std::string& cause) {
        std::fprintf(stderr, "our upload failed: %s\n", cause.c_str());
        ended = true;
      });
  while (!ended) {
    HttpClient::Instance().Wait(std::chrono::milliseconds(5));
    engine.Step(1.0 / 60);
  }
  return run;
}

// The client's own figure for its upload (from its first request to the reply), and the whole
// process's wall time (Node's start and the zone query included).
std::pair<double, double> UploadTheirs(const ObjectStoreServer& store, const std::string& file, const std::string& key,
                                       const bench::ScratchFolder& scratch) {
  JsonValue args = JsonValue::Object();
  args.Set("ucHost", store.Host());
  args.Set("ak", kAk);
  args.Set("sk", kSk);
  args.Set("bucket", "bench");
  args.Set("resumeKey", key);
  args.Set("resumeFile", file);
  args.Set("partSize", kPartSize);
  const double wall = bench::RunProcess({"node", kSdk + "/upload.js", args.Dump()}, scratch.Path("sdk.json"));
  std::ifstream in(scratch.Path("sdk.json"));
  const auto out = JsonValue::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
  const JsonValue* resume = out ? out->Find("resume") : nullptr;
  if (!resume || !resume->Find("status") || resume->Find("status")->AsInt() != 200) {
    std::fprintf(stderr, "the vendor's client failed: %s\n", out ? out->Dump().c_str() : "no output");
    std::exit(1);
  }
  return {*resume->Find("milliseconds")->AsInt() / 1000.0, wall};
}

struct Figures {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  double Min() const { return *std::min_element(values.begin(), values.end()); }
  double Max() const { return *std::max_element(values.begin(), values.end()); }
  double Median() const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
};

}  // namespace

int main() {
  if (!std::filesystem::exists(kSdk + "/node_modules/qiniu/package.json")) {
    std::fprintf(stderr, "the store's Node client is missing: run scripts/setup\n");
    return 1;
  }
  bench::ScratchFolder scratch;
  const std::string file = scratch.Path("video.bin");
  WriteRandomFile(file);
  const TestCertificate cert = TestCertificate::Create(scratch.path());
  ObjectStoreServer store({.certificateFile = cert.certificateFile, .keyFile = cert.keyFile, .accessKey = kAk,
                           .secretKey = kSk, .folder = scratch.Path("store")});
  setenv("NODE_EXTRA_CA_CERTS", cert.certificateFile.c_str(), 1);
  setenv("TMPDIR", scratch.path().c_str(), 1);

  EngineSettings engineSettings;
  engineSettings.persistentDataPath = scratch.Path("storage");
  engineSettings.echoLogToStderr = false;
  Engine engine(engineSettings);
  HttpClient::AttachToEngine();
  HttpClient::Instance().SetExtraCaFile(cert.certificateFile);
  QiNiuTools::CloudUploadSettings settings = QiNiuTools::CloudUploadSettings::Defaults();
  settings.zoneQueryHost = store.Host();
  QiNiuTools::CloudUploadSettings::Set(settings);

  const int inFlights[] = {1, 4, 8};
  Figures ours[3], peaks[3], theirs, theirsWall;
  const long baseline = bench::StatusKb("VmRSS");
  int n = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto [seconds, wall] = UploadTheirs(store, file, "sdk-" + std::to_string(round), scratch);
    theirs.Add(seconds);
    theirsWall.Add(wall);
    for (int i = 0; i < 3; ++i) {
      const Run run = UploadOurs(engine, file, "ours-" + std::to_string(n++), inFlights[i], scratch.Path("records"));
      if (!run.ok) return 1;
      ours[i].Add(run.seconds);
      peaks[i].Add(static_cast<double>(run.peakKb) / 1024.0);
    }
  }
  // Every stored copy is the file.
  std::string content;
  {
    std::ifstream in(file, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string hash = ObjectStoreServer::Etag(content);
  for (int i = 0; i < n; ++i)
    if (store.ObjectHash("bench", "ours-" + std::to_string(i)) != hash) {
      std::fprintf(stderr, "stored object ours-%d differs from the file\n", i);
      return 1;
    }
  for (int round = 0; round < kRounds; ++round)
    if (store.ObjectHash("bench", "sdk-" + std::to_string(round)) != hash) {
      std::fprintf(stderr, "the vendor's stored object differs from the file\n");
      return 1;
    }

  const double mb = static_cast<double>(kFileSize) / (1 << 20);
  std::printf("file %.0f MiB in parts of %lld MiB, %d alternating rounds, min / median / max\n", mb,
              static_cast<long long>(kPartSize >> 20), kRounds);
  std::printf("vendor's Node client (v2, its upload)   %5.2f / %5.2f / %5.2f s   %4.0f MB/s median\n", theirs.Min(),
              theirs.Median(), theirs.Max(), mb / theirs.Median());
  std::printf("vendor's Node client (whole process)    %5.2f / %5.2f / %5.2f s\n", theirsWall.Min(),
              theirsWall.Median(), theirsWall.Max());
  for (int i = 0; i < 3; ++i)
    std::printf("ours, %d part(s) in flight              %5.2f / %5.2f / %5.2f s   %4.0f MB/s median   %.2fx the client"
                "   peak RSS %5.1f / %5.1f / %5.1f MiB\n",
                inFlights[i], ours[i].Min(), ours[i].Median(), ours[i].Max(), mb / ours[i].Median(),
                theirs.Median() / ours[i].Median(), peaks[i].Min(), peaks[i].Median(), peaks[i].Max());
  std::printf("RSS before the uploads                  %5.1f MiB (the store shares this process)\n", baseline / 1024.0);
  return 0;
}
