// One 200 MiB file put resumably (in parts, the store's v2 protocol) into our test object store on
// loopback: our ResumableUpLoad at 1, 4 and 8 parts in flight against the store vendor's own Node
// client uploading the same file the same way in the same run, and our peak resident memory, which
// the parts in flight bound, not the file. The store keeps parts and objects on disk, so its share
// of this process's memory is its request buffers. Three alternating rounds; min/median/max.
// Then the kill: a child process (this program again) uploads the file and is killed with SIGKILL
// once its record lists a third of the parts; the upload resumes here and the stored object's
// bytes must equal the file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/cloud_upload/resumable_upload.h"
#include "engine/engine.h"
#include "engine/services/engine_services.h"
#include "platform/http/http.h"
#include "platform/json/json.h"
#include "servers/object_store_server.h"
#include "servers/test_certificate.h"
#include "support/bench_tools.h"

namespace {

using namespace quorvel;

// A whole number of parts and of the generator's 1 MiB pieces: 200 MiB in parts of 4 MiB makes 50
// parts, with no short one at the end.
constexpr std::size_t kFileSize = 200u << 20;
constexpr std::int64_t kPartSize = 4 << 20;
constexpr int kRounds = 3;
constexpr const char* kAk = "bench-ak";
constexpr const char* kSk = "bench-sk";
// Two steps up from this source file is the root that holds tests/. The path is fixed when
// compiling, so the source tree has to stay where it was built.
const std::string kSdk = (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/cloud_upload/sdk").string();

// The fixed seed gives the same bytes in every run, so figures from different runs are for the
// same content.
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

// A failed upload leaves ok false and peakKb at -1; the success callback is what fills in the
// three fields.
struct Run {
  double seconds{0};
  long peakKb{-1};
  bool ok{false};
};

// Runs one upload to its end on the calling thread and returns its figures. The settings are read,
// changed and set again rather than built anew, so the zone host put there by Configure stays in
// force.
Run UploadOurs(Engine& engine, const std::string& file, const std::string& key, int inFlight, const std::string& records) {
  QiNiuTools::CloudUploadSettings settings = QiNiuTools::CloudUploadSettings::Current();
  settings.partsInFlight = inFlight;
  settings.partSize = kPartSize;
  QiNiuTools::CloudUploadSettings::Set(settings);
  Run run;
  bool ended = false;
  // VmHWM is a high-water mark: without a reset, a run with one part in flight would show the peak
  // of an earlier run with eight.
  bench::ResetPeakRss();
  const double start = bench::Now();
  // The callbacks write to run and ended by reference, so this function must not return before one
  // of them has fired. The clock is read first on success, which keeps the memory query out of the
  // time.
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
  // Nothing else drives the client or the engine here, so both are pumped until a callback sets
  // ended. As ended is a plain bool, the callbacks have to arrive on this thread.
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
  // A missing reply, a missing status and any status but 200 all end the benchmark: a failed
  // upload would leave no time worth comparing.
  if (!resume || !resume->Find("status") || resume->Find("status")->AsInt() != 200) {
    std::fprintf(stderr, "the vendor's client failed: %s\n", out ? out->Dump().c_str() : "no output");
    std::exit(1);
  }
  return {*resume->Find("milliseconds")->AsInt() / 1000.0, wall};
}

// The samples of one measured quantity. Min, Max and Median need at least one value.
struct Figures {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  double Min() const { return *std::min_element(values.begin(), values.end()); }
  double Max() const { return *std::max_element(values.begin(), values.end()); }
  double Median() const {
    // Sorts a copy, so the samples keep their round order. With three rounds index 3 / 2 = 1 is
    // the middle one; an even count would give the upper of the two middle values.
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
};

// How many parts the record in `folder` lists.
std::size_t RecordedParts(const std::string& folder) {
  // The error code keeps a folder that does not exist yet from throwing: it counts as 0 parts,
  // which is what the polling parent needs while its child is still starting. A record that cannot
  // be parsed is passed over too. The first record with a parts list decides, so the folder should
  // hold a single upload's record.
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       ++it) {
    if (it->path().extension() != ".json") continue;
    std::ifstream in(it->path());
    const auto json = JsonValue::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    if (json && json->Find("parts")) return json->Find("parts")->size();
  }
  return 0;
}

// Sets up the engine, HTTP and upload settings for this process; the parent and the killed child
// each call it once. The static pointer keeps the engine alive after the return, and TheEngine()
// may only be used from then on.
void Configure(const std::string& storage, const std::string& caFile, const std::string& zoneHost) {
  static std::unique_ptr<Engine> engine;
  EngineSettings engineSettings;
  engineSettings.persistentDataPath = storage;
  engineSettings.echoLogToStderr = false;
  engine = std::make_unique<Engine>(engineSettings);
  EngineServices::AttachHttp();
  HttpClient::Instance().SetExtraCaFile(caFile);
  QiNiuTools::CloudUploadSettings settings = QiNiuTools::CloudUploadSettings::Defaults();
  settings.zoneQueryHost = zoneHost;
  QiNiuTools::CloudUploadSettings::Set(settings);
}

Engine& TheEngine() { return *Engine::Current(); }

}  // namespace

int main(int argc, char** argv) {
  // The child of the kill: --upload-child <storage> <CA file> <zone host> <file> <key> <records>
  if (argc == 8 && std::string(argv[1]) == "--upload-child") {
    // The exit code says nothing about the upload. The parent wants this process to die by signal,
    // and takes a normal exit as a failed test.
    Configure(argv[2], argv[3], argv[4]);
    UploadOurs(TheEngine(), argv[5], argv[6], 4, argv[7]);
    return 0;
  }
  if (!std::filesystem::exists(kSdk + "/node_modules/qiniu/package.json")) {
    std::fprintf(stderr, "the store's Node client is missing: run scripts/setup\n");
    return 1;
  }
  // Declared before the store, so it is destroyed after it: the store's folder and certificate
  // files lie inside.
  bench::ScratchFolder scratch;
  const std::string file = scratch.Path("video.bin");
  WriteRandomFile(file);
  const TestCertificate cert = TestCertificate::Create(scratch.path());
  ObjectStoreServer store({.certificateFile = cert.certificateFile, .keyFile = cert.keyFile, .accessKey = kAk,
                           .secretKey = kSk, .folder = scratch.Path("store")});
  // Node reads this variable when it starts, so it must be in the environment before the first
  // client process is launched, or the client would refuse the store's test certificate.
  setenv("NODE_EXTRA_CA_CERTS", cert.certificateFile.c_str(), 1);
  setenv("TMPDIR", scratch.path().c_str(), 1);

  Configure(scratch.Path("storage"), cert.certificateFile, store.Host());
  Engine& engine = TheEngine();

  const int inFlights[] = {1, 4, 8};
  Figures ours[3], peaks[3], theirs, theirsWall;
  // Taken with the store and the engine already up but before any upload, as the level to read the
  // peaks against.
  const long baseline = bench::StatusKb("VmRSS");
  // Numbers our uploads across all rounds, so each of the 9 gets its own key and every stored copy
  // can still be checked at the end.
  int n = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Every round runs the client and then all three of our settings, so a slow spell of the
    // machine does not fall on one contender alone.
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
  // The file is read whole only now, after the timed runs, so these 200 MiB do not count in the
  // reported peaks.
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

  // The kill, and the resume.
  const std::string records = scratch.Path("kill-records");
  const pid_t child = fork();
  // The child replaces itself at once with a fresh copy of this program, since fork carries over
  // only the calling thread. If exec fails, _exit leaves without running the parent's cleanup, and
  // the missing signal is noticed below.
  if (child == 0) {
    execl("/proc/self/exe", "bench_cloud_upload", "--upload-child", scratch.Path("child").c_str(),
          cert.certificateFile.c_str(), store.Host().c_str(), file.c_str(), "killed", records.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::size_t parts = kFileSize / kPartSize;
  const double killDeadline = bench::Now() + 120;
  // Integer division makes the threshold 50 / 3 = 16 recorded parts. The deadline bounds the wait
  // in case the child never gets that far.
  while (RecordedParts(records) < parts / 3 && bench::Now() < killDeadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  kill(child, SIGKILL);
  int status = 0;
  // Waiting for the child before counting again makes the count final: parts recorded between the
  // last poll and the kill are included.
  waitpid(child, &status, 0);
  const std::size_t before = RecordedParts(records);
  // The test only means something if the child was stopped by a signal with 1 to 49 parts
  // recorded. With none there is nothing to resume, and with all 50 no part is left to send.
  if (!WIFSIGNALED(status) || before == 0 || before >= parts) {
    std::fprintf(stderr, "the kill did not land mid-upload (%zu of %zu parts recorded)\n", before, parts);
    return 1;
  }
  // Key, file and records folder must be the ones the child was given, so that this upload finds
  // the child's record.
  const Run resumed = UploadOurs(engine, file, "killed", 4, records);
  if (!resumed.ok || store.ObjectHash("bench", "killed") != hash) {
    std::fprintf(stderr, "the resumed upload did not store the file\n");
    return 1;
  }

  const double mb = static_cast<double>(kFileSize) / (1 << 20);
  std::printf("file %.0f MiB in parts of %lld MiB, %d alternating rounds, min / median / max\n", mb,
              static_cast<long long>(kPartSize >> 20), kRounds);
  std::printf("vendor's Node client (v2, its upload)   %5.2f / %5.2f / %5.2f s   %4.0f MB/s median\n", theirs.Min(),
              theirs.Median(), theirs.Max(), mb / theirs.Median());
  std::printf("vendor's Node client (whole process)    %5.2f / %5.2f / %5.2f s\n", theirsWall.Min(),
              theirsWall.Median(), theirsWall.Max());
  // The factor is the client's median time over ours, so above 1 means ours was faster: 3 s
  // against 2 s prints 1.50x.
  for (int i = 0; i < 3; ++i)
    std::printf("ours, %d part(s) in flight              %5.2f / %5.2f / %5.2f s   %4.0f MB/s median   %.2fx the client"
                "   peak RSS %5.1f / %5.1f / %5.1f MiB\n",
                inFlights[i], ours[i].Min(), ours[i].Median(), ours[i].Max(), mb / ours[i].Median(),
                theirs.Median() / ours[i].Median(), peaks[i].Min(), peaks[i].Median(), peaks[i].Max());
  std::printf("killed at %zu of %zu parts recorded; resumed in %.2f s, stored bytes equal the file\n", before, parts,
              resumed.seconds);
  std::printf("RSS before the uploads                  %5.1f MiB (the store shares this process)\n", baseline / 1024.0);
  return 0;
}
