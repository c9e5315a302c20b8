// Cost of calling script code from the host: a no-argument virtual method invoked through
// ScriptRuntime::Invoke, against the same calls made by a loop inside the runtime.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "platform/script_runtime.h"

namespace quorvel {
namespace {

constexpr int kLoopCalls = 10000;

struct Fixture {
  ScriptRuntime runtime;
  ScriptObject counter;
  ScriptMethod update{nullptr, nullptr};
  ScriptMethod loop{nullptr, nullptr};

  Fixture() {
    std::ifstream in(QUORVEL_BENCH_ASSEMBLY, std::ios::binary);
    Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    runtime.LoadAssembly(image);
    counter = runtime.CreateInstance("Bench.Counter");
    // Resolved on the base, as a host adapter that caches the hook would hold it.
    update = *runtime.FindType("Bench.Behaviour")->FindMethod("Update", 0);
    loop = *runtime.FindType("Bench.Loops")->FindMethod("Run", 2);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_InvokeVirtualFromHost(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.runtime.Invoke(f.update, f.counter, {}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeVirtualFromHost);

void BM_InvokeVirtualOverridden(benchmark::State& state) {
  Fixture& f = Shared();
  ScriptMethod own = *f.counter.Type().FindMethod("Update", 0);
  for (auto _ : state) benchmark::DoNotOptimize(f.runtime.Invoke(own, f.counter, {}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeVirtualOverridden);

void BM_ManagedLoopOfVirtualCalls(benchmark::State& state) {
  Fixture& f = Shared();
  const ScriptValue args[] = {ScriptValue(f.counter), ScriptValue(kLoopCalls)};
  for (auto _ : state) benchmark::DoNotOptimize(f.runtime.Invoke(f.loop, {}, args));
  // Items are single virtual calls, so items/s compares directly with the host-side benchmarks.
  state.SetItemsProcessed(state.iterations() * kLoopCalls);
}
BENCHMARK(BM_ManagedLoopOfVirtualCalls);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
