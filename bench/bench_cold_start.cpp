// Cold start with nothing to update. First as whole processes: the shell (quorvel, leaving right
// after the frame of the hot-fix application's first Update) against `mono hello.exe` and against
// this program starting the runtime on a trivial assembly (it links what the shell links),
// alternating, min/median/max and the ratios of the medians. Then split
// into its phases: from process start to the first Update, in the launcher's order, over the demo
// package and a local API server that answers "no update". Each run is a fresh process (the program
// runs itself); the medians of the runs are printed.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hotfix/client_app.h"
#include "core/manager_center.h"
#include "product/quorvel_manager_constructor.h"
#include "hotfix/method_manager.h"
#include "launch/version_upgrade_manager.h"
#include "engine/engine.h"
#include "platform/http/http.h"
#include "platform/script/script_runtime.h"
#include "servers/api_server.h"
#include "support/bench_tools.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

namespace {
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The hot-fix application's Update, seen as the first frame that the ClientApp forwards.
struct Phases {
  double monoStart, configuration, roundTrip, decryptAndLoad, handOverToFirstUpdate, total;
};
}  // namespace

Phases RunOnce();

Phases Median(std::vector<Phases> runs) {
  Phases m{};
  double Phases::*fields[] = {&Phases::monoStart, &Phases::configuration, &Phases::roundTrip, &Phases::decryptAndLoad,
                              &Phases::handOverToFirstUpdate, &Phases::total};
  for (auto field : fields) {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    m.*field = v[v.size() / 2];
  }
  return m;
}

// The baseline process: the runtime up, a trivial assembly loaded, one call into it.
int TrivialRuntime() {
  quorvel::ScriptRuntime runtime("trivial");
  std::ifstream in(QUORVEL_TRIVIAL_ASSEMBLY, std::ios::binary);
  const quorvel::Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  runtime.LoadAssembly(image);
  quorvel::ScriptType loops = *runtime.FindType("Bench.Loops");
  return runtime.Invoke(*loops.FindMethod("Run", 2), {}, {quorvel::ScriptValue(), quorvel::ScriptValue(0)}) ==
                 quorvel::ScriptValue(0)
             ? 0
             : 1;
}

void WholeProcesses(const std::string& self) {
  const fs::path work = fs::temp_directory_path() / ("quorvel-bench-cold-whole-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(QUORVEL_DEMO_DIR "/packaged", work / "packaged", fs::copy_options::recursive);
  quorvel::ApiServer api;
  api.SetReply("/student/version/check", {.body = R"({"code":0,"data":[]})"});
  std::ofstream(work / "packaged/Quorvel/Config/game.json") << R"({"version":"2.2.0","apiUrl":")" << api.Url("") << R"("})";
  constexpr int kRuns = 15;
  std::vector<double> shell, trivial, hello;
  for (int i = 0; i < kRuns + 1; ++i) {
    const std::string storage = (work / ("storage-" + std::to_string(i))).string();
    const double t = quorvel::bench::RunProcess({self, "--trivial"});
    const double h = quorvel::bench::RunProcess({QUORVEL_MONO_EXE, QUORVEL_HELLO_EXE}, "/dev/null");
    const double s = quorvel::bench::RunProcess({QUORVEL_SHELL_EXE, "--data", (work / "packaged").string(), "--storage",
                                                 storage, "--yes", "--exit-after", "0", "--quiet-log", "--no-color",
                                                 "--trace", storage + ".trace"},
                                                "/dev/null");
    if (i == 0) continue;  // warms the page cache
    trivial.push_back(t * 1e3);
    shell.push_back(s * 1e3);
    hello.push_back(h * 1e3);
  }
  std::sort(shell.begin(), shell.end());
  std::sort(trivial.begin(), trivial.end());
  std::sort(hello.begin(), hello.end());
  auto mid = [](const std::vector<double>& v) { return v[v.size() / 2]; };
  std::printf("whole process, nothing to update: %d runs each (ms, min/median/max)\n", kRuns);
  std::printf("  shell to the first hot-fix Update   %8.2f %8.2f %8.2f\n", shell.front(), mid(shell), shell.back());
  std::printf("  runtime starting a trivial assembly %8.2f %8.2f %8.2f\n", trivial.front(), mid(trivial), trivial.back());
  std::printf("  mono hello.exe                      %8.2f %8.2f %8.2f\n", hello.front(), mid(hello), hello.back());
  std::printf("  ratio to mono hello.exe (goal <= 1.5) %6.2f\n", mid(shell) / mid(hello));
  std::printf("  ratio to the trivial runtime        %8.2f\n", mid(shell) / mid(trivial));
  // The frame of the hand-over, from the last run's trace (engine time at 60 frames per second).
  std::ifstream trace(work / ("storage-" + std::to_string(kRuns) + ".trace"));
  for (std::string line; std::getline(trace, line);)
    if (line.find("\"handover\"") != std::string::npos) std::printf("  hand-over trace line: %s\n", line.c_str());
  fs::remove_all(work);
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--trivial") return TrivialRuntime();
  if (argc > 1 && std::string(argv[1]) == "--whole") {
    WholeProcesses(argv[0]);
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "--once") {
    Phases p = RunOnce();
    std::printf("%f %f %f %f %f %f\n", p.monoStart, p.configuration, p.roundTrip, p.decryptAndLoad,
                p.handOverToFirstUpdate, p.total);
    return 0;
  }
  if (argc == 1) WholeProcesses(argv[0]);
  constexpr int kRuns = 7;
  std::vector<Phases> runs;
  for (int i = 0; i < kRuns; ++i) {
    std::FILE* child = ::popen((std::string("'") + argv[0] + "' --once").c_str(), "r");
    Phases p{};
    if (!child || std::fscanf(child, "%lf %lf %lf %lf %lf %lf", &p.monoStart, &p.configuration, &p.roundTrip,
                              &p.decryptAndLoad, &p.handOverToFirstUpdate, &p.total) != 6) {
      std::fprintf(stderr, "bench_cold_start: a run failed\n");
      return 1;
    }
    ::pclose(child);
    runs.push_back(p);
  }
  const Phases p = Median(runs);
  const double own = p.configuration + p.decryptAndLoad + p.handOverToFirstUpdate;
  std::printf("cold start, nothing to update: median of %d fresh processes (ms)\n", kRuns);
  std::printf("  mono start (JIT and first domain)   %8.2f\n", p.monoStart);
  std::printf("  configuration and managers          %8.2f\n", p.configuration);
  std::printf("  version-check round trip (loopback) %8.2f\n", p.roundTrip);
  std::printf("  decrypt and load the hot-fix module %8.2f\n", p.decryptAndLoad);
  std::printf("  hand-over to the first Update       %8.2f\n", p.handOverToFirstUpdate);
  std::printf("  process start to first Update       %8.2f\n", p.total);
  std::printf("  shell's own share (target < 30)     %8.2f\n", own);
  return 0;
}

Phases RunOnce() {
  const fs::path work = fs::temp_directory_path() / ("quorvel-bench-cold-" + std::to_string(getpid()));
  fs::create_directories(work / "storage");
  fs::copy(QUORVEL_DEMO_DIR "/packaged", work / "packaged", fs::copy_options::recursive);
  quorvel::ApiServer api;
  api.SetReply("/student/version/check", {.body = R"({"code":0,"data":[]})"});
  std::ofstream(work / "packaged/Quorvel/Config/game.json") << R"({"version":"2.2.0","apiUrl":")" << api.Url("") << R"("})";

  Phases p{};
  const auto t0 = Clock::now();
  { quorvel::ScriptRuntime warm("mono-start"); }  // the JIT starts with the first runtime
  const auto t1 = Clock::now();
  p.monoStart = Ms(t0, t1);

  quorvel::EngineSettings settings;
  settings.persistentDataPath = (work / "storage").string();
  settings.streamingAssetsPath = (work / "packaged").string();
  settings.echoLogToStderr = false;
  quorvel::Engine engine(settings);
  quorvel::ManagerCenter::Singleton().Init("Quorvel", false, quorvel::ApplicationManagerConstructors());
  const auto t2 = Clock::now();
  p.configuration = Ms(t1, t2);

  bool answered = false;
  quorvel::VersionUpgradeManager::Singleton()->ReqUpdateInfo([&](bool) { answered = true; });
  while (!answered) {
    quorvel::HttpClient::Instance().Wait(std::chrono::milliseconds(1));
    engine.Step(1.0 / 60);
  }
  const auto t3 = Clock::now();
  p.roundTrip = Ms(t2, t3);

  quorvel::MethodManager::Singleton()->Init();
  const auto t4 = Clock::now();
  p.decryptAndLoad = Ms(t3, t4);

  quorvel::ClientApp::Singleton();
  engine.Step(1.0 / 60);  // onStart, then the first forwarded Update
  const auto t5 = Clock::now();
  p.handOverToFirstUpdate = Ms(t4, t5);
  p.total = Ms(kProcessStart, t5);

  quorvel::HttpClient::Instance().CloseIdleConnections();
  fs::remove_all(work);
  return p;
}
