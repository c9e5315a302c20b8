// Soak of the host API's handle release: hot-fix code makes 100,000 requests against a local
// server (nginx, in its own process), 100,000 timers, and creates and destroys 10,000 UI nodes, in
// batches. After each batch the collector runs and the resident memory and the handle table are
// read. The figure that matters is the ratio of the memory after the last batch to the memory once
// warm (after a tenth of the batches: the script heap and the HTTP client's pools have grown to
// their working size by then), the baseline measured in the same run: flat memory keeps it near 1,
// and the handle table returns to its size before the batches. The same requests made by host
// code are the yardstick for the request figures.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/manager_center.h"
#include "hotfix/client_app.h"
#include "hotfix/hotfix_settings.h"
#include "hotfix/host_handles.h"
#include "hotfix/method_manager.h"
#include "host_api/host_bindings.h"
#include "platform/crypto/crypto.h"
#include "engine/engine.h"
#include "platform/http/http.h"
#include "platform/script/script_runtime.h"
#include "product/quorvel_method_adapter.h"
#include "net/network_manager.h"
#include "servers/nginx_server.h"
#include "support/bench_tools.h"
#include "timer/timer_manager.h"
#include "engine/services/engine_services.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Soak {
  bench::ScratchFolder scratch;
  Engine engine{[this] {
    EngineSettings s;
    s.persistentDataPath = scratch.Path("storage");
    s.streamingAssetsPath = scratch.Path("packaged");
    s.echoLogToStderr = false;
    return s;
  }()};
  std::shared_ptr<MethodManager> loader;
  std::uint64_t httpService{0};

  Soak() {
    ManagerCenter::ResetForTests();
    const std::string file = MethodManager::GetResPath("Quorvel.bytes");
    fs::create_directories(fs::path(file).parent_path());
    const Bytes image = Crypto::AesCbcEncrypt(AsBytes(HotFixSettings::Key()), AsBytes(HotFixSettings::Iv()),
                                              ReadAll(QUORVEL_BENCH_HANDLES_ASSEMBLY));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
    loader = std::make_shared<MethodManager>(std::make_shared<QuorvelMethodAdapter>(), "Quorvel", &HostBindings::Bind);
    ManagerCenter::Singleton().Add(loader);
    loader->Init();
    httpService = EngineServices::AttachHttp();  // completions arrive in the frames
    (void)ClientApp::Singleton();  // timers run from its frame
  }
  ~Soak() {
    engine.RemoveFrameService(httpService);
    ManagerCenter::ResetForTests();
  }

  ScriptValue Call(std::string_view method, std::initializer_list<ScriptValue> args = {}) {
    ScriptRuntime& rt = *loader->Runtime;
    return rt.Invoke(*rt.FindType("SharedLibary.Soak")->FindMethod(method, static_cast<int>(args.size())), {}, args);
  }
  int Done() { return Call("Done").Get<std::int32_t>(); }
  // Frames until the script has counted `target` completions (each frame 1 ms, so a timer of 1 ms
  // ends in the next one).
  void PumpUntil(int target) {
    for (int frame = 0; Done() < target; ++frame) {
      if (frame == 200000) throw std::runtime_error("a batch never completed");
      engine.Step(0.001);
    }
  }
  void Settle() {
    Call("Collect");
    engine.Step(0.001);
    HostHandles::Collect();
  }
};

struct Figures {
  long warmKb{0}, lastKb{0};
  std::size_t handlesBefore{0}, handlesAfter{0};
};

// Runs `batches` batches of `batch`, each started by `start` and ended when the script has counted
// all of them.
template <class Start>
Figures RunBatches(Soak& soak, int batches, int batch, Start start) {
  Figures f;
  soak.Settle();
  f.handlesBefore = HostHandles::Count();
  for (int i = 0; i < batches; ++i) {
    const int target = soak.Done() + batch;
    start(batch);
    soak.PumpUntil(target);
    soak.Settle();
    const long rss = bench::StatusKb("VmRSS");
    if (i == batches / 10) f.warmKb = rss;
    f.lastKb = rss;
  }
  f.handlesAfter = HostHandles::Count();
  return f;
}

void Report(benchmark::State& state, const Figures& f, int total) {
  state.counters["rss_warm_kb"] = static_cast<double>(f.warmKb);
  state.counters["rss_last_kb"] = static_cast<double>(f.lastKb);
  state.counters["rss_last_over_warm"] = f.warmKb > 0 ? static_cast<double>(f.lastKb) / static_cast<double>(f.warmKb) : 0;
  state.counters["handles_left"] = static_cast<double>(f.handlesAfter) - static_cast<double>(f.handlesBefore);
  state.SetItemsProcessed(total);
}

void BM_Requests(benchmark::State& state) {
  Soak soak;
  // nginx in its own process: the server's memory is not in the figures.
  fs::create_directories(soak.scratch.Path("www"));
  std::ofstream(soak.scratch.Path("www/ping")) << "pong";
  NginxServer server(soak.scratch.Path("www"));
  const std::string url = server.Url("/ping");
  Figures f;
  for (auto _ : state) f = RunBatches(soak, 100, 1000, [&](int n) { soak.Call("Requests", {ScriptValue(url), ScriptValue(n)}); });
  Report(state, f, 100000);
  HttpClient::Instance().CloseIdleConnections();
}

// The baseline of the request soak: the same batches made by host code through NetWorkManager,
// without the script runtime or the handle table.
void BM_RequestsFromHostCode(benchmark::State& state) {
  Soak soak;
  fs::create_directories(soak.scratch.Path("www"));
  std::ofstream(soak.scratch.Path("www/ping")) << "pong";
  NginxServer server(soak.scratch.Path("www"));
  const std::string url = server.Url("/ping");
  int done = 0;
  Figures f;
  for (auto _ : state) {
    for (int b = 0; b < 100; ++b) {
      for (int i = 0; i < 1000; ++i) {
        NetWorkManager::CreateMessage(HttpMethod::Get, url, [&](const std::string&) { ++done; },
                                      NetWorkManager::FailureHandler([&](const std::string&) { ++done; }))
            ->Send();
      }
      for (int frame = 0; done < (b + 1) * 1000; ++frame) {
        if (frame == 200000) throw std::runtime_error("a batch never completed");
        soak.engine.Step(0.001);
      }
      const long rss = bench::StatusKb("VmRSS");
      if (b == 10) f.warmKb = rss;
      f.lastKb = rss;
    }
  }
  Report(state, f, 100000);
  HttpClient::Instance().CloseIdleConnections();
}

void BM_Timers(benchmark::State& state) {
  Soak soak;
  Figures f;
  for (auto _ : state) f = RunBatches(soak, 100, 1000, [&](int n) { soak.Call("Timers", {ScriptValue(n)}); });
  Report(state, f, 100000);
}

void BM_UiNodes(benchmark::State& state) {
  Soak soak;
  Figures f;
  for (auto _ : state) {
    f = RunBatches(soak, 20, 500, [&](int n) { soak.Call("Nodes", {ScriptValue(n)}); });
  }
  Report(state, f, 10000);
}

BENCHMARK(BM_Requests)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequestsFromHostCode)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timers)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiNodes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
