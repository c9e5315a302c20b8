// Hot-fix host costs. Forwarding: one engine frame that forwards Update to 10,000 BaseBehaviours
// whose hot-fix class overrides it, and the same forwarding without the engine, against one call
// into the runtime that makes the same 10,000 virtual calls in a managed loop. Loading:
// MethodManager::Init on a 4 MiB hot-fix assembly against `openssl enc -d` of the same file plus
// loading the plain image into a fresh runtime.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "util/path_utils.h"
#include "hotfix/base_behaviour.h"
#include "hotfix/hotfix_settings.h"
#include "core/manager_center.h"
#include "hotfix/method_manager.h"
#include "host_api/host_bindings.h"
#include "platform/crypto.h"
#include "platform/engine.h"
#include "platform/script_runtime.h"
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

void BM_ForwardUpdateThroughEngineFrame(benchmark::State& state) {
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  auto loader = stage.Load();
  for (int i = 0; i < kBehaviours; ++i) {
    auto data = std::make_shared<HotFixedObject>();
    data->hotFixedClassName = "SharedLibary.Ticker";
    stage.engine.CreateNode("b").AddComponent<BaseBehaviour>(data);
  }
  stage.engine.Step(1.0 / 60);  // start pass
  for (auto _ : state) stage.engine.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kBehaviours);
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBehaviours,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ForwardUpdateThroughEngineFrame)->Unit(benchmark::kMicrosecond);

// The same frame over components with an empty onFrame: what the engine's passes cost by themselves.
struct EmptyComponent : Component {
  void onFrame() override {}
};
void BM_EngineFrameOfEmptyComponents(benchmark::State& state) {
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  for (int i = 0; i < kBehaviours; ++i) stage.engine.CreateNode("c").AddComponent<EmptyComponent>();
  stage.engine.Step(1.0 / 60);
  for (auto _ : state) stage.engine.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kBehaviours);
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBehaviours,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineFrameOfEmptyComponents)->Unit(benchmark::kMicrosecond);

void BM_ForwardUpdateThroughAdaptors(benchmark::State& state) {
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  auto loader = stage.Load();
  std::vector<std::shared_ptr<HotFixAbsClass>> behaviours;
  for (int i = 0; i < kBehaviours; ++i) {
    behaviours.push_back(loader->Runtime->CreateInstance("SharedLibary.Ticker").HostObject<HotFixAbsClass>());
  }
  for (auto _ : state) {
    for (const auto& b : behaviours) b->Update();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBehaviours,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ForwardUpdateThroughAdaptors)->Unit(benchmark::kMicrosecond);

void BM_VirtualCallsInsideTheRuntime(benchmark::State& state) {
  Stage stage(ReadAll(QUORVEL_BENCH_HOTFIX_ASSEMBLY));
  auto loader = stage.Load();
  ScriptRuntime& rt = *loader->Runtime;
  ScriptType loop = *rt.FindType("SharedLibary.Loop");
  rt.Invoke(*loop.FindMethod("Make", 1), {}, {ScriptValue(kBehaviours)});
  ScriptMethod run = *loop.FindMethod("Run", 0);
  for (auto _ : state) benchmark::DoNotOptimize(rt.Invoke(run, {}, {}));
  state.SetItemsProcessed(state.iterations() * kBehaviours);
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBehaviours,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
