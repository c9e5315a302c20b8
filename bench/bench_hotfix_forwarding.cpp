// Hot-fix host costs. Forwarding: one engine frame that forwards Update to 10,000 BaseBehaviours
// (one class, two classes alternating, a native component every 100), and single calls by slot
// without the engine, each against a loop inside the runtime that makes the same virtual calls
// (x_runtime_loop). The engine's frame: empty components and script behaviours at 1k/10k/100k. Loading:
// MethodManager::Init on a 4 MiB hot-fix assembly against `openssl enc -d` of the same file plus
// loading the plain image into a fresh runtime.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/bench_tools.h"
#include "util/path_utils.h"
#include "hotfix/base_behaviour.h"
#include "hotfix/hotfix_abs_class_adapter.h"
#include "hotfix/hotfix_settings.h"
#include "core/manager_center.h"
#include "hotfix/method_manager.h"
#include "host_api/host_bindings.h"
#include "platform/crypto/crypto.h"
#include "engine/engine.h"
#include "platform/script/script_runtime.h"
#include "product/quorvel_method_adapter.h"

namespace quorvel {
namespace {

constexpr int kBehaviours = 10000;
namespace fs = std::filesystem;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteAll(const std::string& path, const Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An engine over a scratch folder whose packaged files hold `image`, encrypted, as Quorvel.bytes.
struct Stage {
  fs::path root = fs::temp_directory_path() / ("quorvel-bench-hotfix-" + std::to_string(::getpid()));
  Engine engine{[this] {
    EngineSettings s;
    s.persistentDataPath = (root / "storage").string();
    s.streamingAssetsPath = (root / "packaged").string();
    s.echoLogToStderr = false;
    return s;
  }()};
  std::string hotFixFile;

  explicit Stage(const Bytes& image) {
    ManagerCenter::ResetForTests();
    hotFixFile = MethodManager::GetResPath("Quorvel.bytes");
    WriteAll(hotFixFile, Crypto::AesCbcEncrypt(AsBytes(HotFixSettings::Key()), AsBytes(HotFixSettings::Iv()), image));
  }
  ~Stage() {
    ManagerCenter::ResetForTests();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::shared_ptr<MethodManager> Load() {
    auto loader = std::make_shared<MethodManager>(std::make_shared<QuorvelMethodAdapter>(), "Quorvel", &HostBindings::Bind);
    ManagerCenter::Singleton().Add(loader);
    loader->Init();
    return loader;
  }
};

void CountPerItem(benchmark::State& state, std::int64_t items, const char* name) {
  state.SetItemsProcessed(state.iterations() * items);
  state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(items),
                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The yardstick: ns per call of the same virtual Update calls made by a loop inside the runtime,
// measured in the same process right after the figure it is compared with (median of 5 rounds of
// 40 ms, so one disturbed round on a shared machine does not decide it).
double RuntimeLoopNsPerCall(ScriptRuntime& rt, bool alternating, int count) {
  ScriptType loop = *rt.FindType("SharedLibary.Loop");
  rt.Invoke(*loop.FindMethod(alternating ? "MakeAlternating" : "Make", 1), {}, {ScriptValue(count)});
  ScriptMethod run = *loop.FindMethod("Run", 0);
  for (int i = 0; i < 3; ++i) (void)rt.Invoke(run, {}, {});
  std::vector<double> rounds;
  for (int r = 0; r < 5; ++r) {
    std::int64_t calls = 0;
    const double start = bench::Now();
    double elapsed = 0;
    while (elapsed < 0.04) {
      (void)rt.Invoke(run, {}, {});
      calls += count;
      elapsed = bench::Now() - start;
    }
    rounds.push_back(elapsed * 1e9 / static_cast<double>(calls));
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

void ReportAgainstRuntimeLoop(benchmark::State& state, ScriptRuntime& rt, bool alternating, int behaviours,
                              double elapsedSeconds) {
  const double forwarded = elapsedSeconds * 1e9 / (static_cast<double>(state.iterations()) * behaviours);
  const double loop = RuntimeLoopNsPerCall(rt, alternating, behaviours);
  state.counters["runtime_loop_ns"] = loop;
  state.counters["x_runtime_loop"] = forwarded / loop;
}

// An empty native component that overrides onFrame.
struct EmptyComponent : Component {
  void onFrame() override {}
};

enum class Scene { OneClass, TwoClassesAlternating, NativeEveryHundred };

// One engine frame that forwards Update to 10,000 BaseBehaviours (and, mixed, a native component
// after every 100 of them).
void BM_ForwardUpdateThroughEngineFrame(benchmark::State& state) {
  const auto scene = static_cast<Scene>(state.range(0));
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  auto loader = stage.Load();
  for (int i = 0; i < kBehaviours; ++i) {
    auto data = std::make_shared<HotFixedObject>();
    data->hotFixedClassName = scene == Scene::TwoClassesAlternating && i % 2 ? "SharedLibary.Tocker" : "SharedLibary.Ticker";
    stage.engine.CreateNode("b").AddComponent<BaseBehaviour>(data);
    if (scene == Scene::NativeEveryHundred && i % 100 == 99) stage.engine.CreateNode("c").AddComponent<EmptyComponent>();
  }
  stage.engine.Step(1.0 / 60);  // start pass
  const double start = bench::Now();
  for (auto _ : state) stage.engine.Step(1.0 / 60);
  const double elapsed = bench::Now() - start;
  CountPerItem(state, kBehaviours, "ns_per_call");
  ReportAgainstRuntimeLoop(state, *loader->Runtime, scene == Scene::TwoClassesAlternating, kBehaviours, elapsed);
}
BENCHMARK(BM_ForwardUpdateThroughEngineFrame)
    ->ArgName("scene")  // 0 one class, 1 two classes alternating, 2 a native component every 100
    ->Arg(0)->Arg(1)->Arg(2)
    ->Unit(benchmark::kMicrosecond);

// Single calls by slot, one crossing each (lifecycle hooks and the ClientApp's Update go this way).
void BM_ForwardUpdateThroughAdaptors(benchmark::State& state) {
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  auto loader = stage.Load();
  std::vector<std::shared_ptr<HotFixAbsClass>> behaviours;
  for (int i = 0; i < kBehaviours; ++i) {
    behaviours.push_back(loader->Runtime->CreateInstance("SharedLibary.Ticker").HostObject<HotFixAbsClass>());
  }
  const double start = bench::Now();
  for (auto _ : state) {
    for (const auto& b : behaviours) b->Update();
  }
  const double elapsed = bench::Now() - start;
  CountPerItem(state, kBehaviours, "ns_per_call");
  ReportAgainstRuntimeLoop(state, *loader->Runtime, false, kBehaviours, elapsed);
}
BENCHMARK(BM_ForwardUpdateThroughAdaptors)->Unit(benchmark::kMicrosecond);

// The engine's own frame: n empty native components, ns per component per frame.
void BM_EngineFrameOfEmptyComponents(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  for (int i = 0; i < count; ++i) stage.engine.CreateNode("c").AddComponent<EmptyComponent>();
  stage.engine.Step(1.0 / 60);
  for (auto _ : state) stage.engine.Step(1.0 / 60);
  CountPerItem(state, count, "ns_per_component");
}
BENCHMARK(BM_EngineFrameOfEmptyComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A full frame over n script behaviours, ns per behaviour per frame, against the runtime's loop.
void BM_EngineFrameOfScriptBehaviours(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  auto loader = stage.Load();
  for (int i = 0; i < count; ++i) {
    auto data = std::make_shared<HotFixedObject>();
    data->hotFixedClassName = "SharedLibary.Ticker";
    stage.engine.CreateNode("b").AddComponent<BaseBehaviour>(data);
  }
  stage.engine.Step(1.0 / 60);
  const double start = bench::Now();
  for (auto _ : state) stage.engine.Step(1.0 / 60);
  const double elapsed = bench::Now() - start;
  CountPerItem(state, count, "ns_per_component");
  ReportAgainstRuntimeLoop(state, *loader->Runtime, false, count, elapsed);
}
BENCHMARK(BM_EngineFrameOfScriptBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The forwarder's loop alone (no engine): 10,000 behaviours' Update in one crossing by slot.
void BM_ForwarderRunAlone(benchmark::State& state) {
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  auto loader = stage.Load();
  std::vector<std::shared_ptr<HotFixAbsClass>> behaviours;
  std::vector<int> keys;
  HookDispatcher* dispatcher = nullptr;
  for (int i = 0; i < kBehaviours; ++i) {
    behaviours.push_back(loader->Runtime->CreateInstance("SharedLibary.Ticker").HostObject<HotFixAbsClass>());
    auto* adaptor = dynamic_cast<HotFixAbsClassAdapter::Adaptor*>(behaviours.back().get());
    keys.push_back(adaptor->Slot());
    dispatcher = &adaptor->Dispatcher();
  }
  const std::uint32_t serial = 0;
  const double start = bench::Now();
  for (auto _ : state) benchmark::DoNotOptimize(dispatcher->Run(FrameHook::Frame, keys, serial));
  const double elapsed = bench::Now() - start;
  CountPerItem(state, kBehaviours, "ns_per_call");
  ReportAgainstRuntimeLoop(state, *loader->Runtime, false, kBehaviours, elapsed);
}
BENCHMARK(BM_ForwarderRunAlone)->Unit(benchmark::kMicrosecond);

void BM_VirtualCallsInsideTheRuntime(benchmark::State& state) {
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  auto loader = stage.Load();
  ScriptRuntime& rt = *loader->Runtime;
  ScriptType loop = *rt.FindType("SharedLibary.Loop");
  rt.Invoke(*loop.FindMethod("Make", 1), {}, {ScriptValue(kBehaviours)});
  ScriptMethod run = *loop.FindMethod("Run", 0);
  for (auto _ : state) benchmark::DoNotOptimize(rt.Invoke(run, {}, {}));
  CountPerItem(state, kBehaviours, "ns_per_call");
}
BENCHMARK(BM_VirtualCallsInsideTheRuntime)->Unit(benchmark::kMicrosecond);

void BM_MethodManagerInit4MiB(benchmark::State& state) {
  const Bytes image = ReadAll(QUORVEL_BENCH_BIG_ASSEMBLY);
  Stage stage(image);
  state.counters["assembly_bytes"] = static_cast<double>(image.size());
  for (auto _ : state) {
    auto loader = stage.Load();
    state.PauseTiming();
    ManagerCenter::Singleton().Remove<MethodManager>();
    loader.reset();  // unloading the domain is not part of Init
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MethodManagerInit4MiB)->Unit(benchmark::kMillisecond);

void BM_OpensslDecryptAndLoad4MiB(benchmark::State& state) {
  const Bytes image = ReadAll(QUORVEL_BENCH_BIG_ASSEMBLY);
  Stage stage(image);
  const std::string plainPath = (stage.root / "plain.dll").string();
  const std::string command = "openssl enc -d -aes-256-cbc -K " + Crypto::ToHex(AsBytes(HotFixSettings::Key()), false) +
                              " -iv " + Crypto::ToHex(AsBytes(HotFixSettings::Iv()), false) + " -in '" + stage.hotFixFile +
                              "' -out '" + plainPath + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("openssl enc -d failed");
      break;
    }
    auto runtime = std::make_unique<ScriptRuntime>("bench-plain");
    runtime->LoadAssembly(ReadAll(plainPath));
    state.PauseTiming();
    runtime.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpensslDecryptAndLoad4MiB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
