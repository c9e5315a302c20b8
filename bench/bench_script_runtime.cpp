// Cost of crossing into script code: a no-argument virtual method invoked through
// ScriptRuntime::Invoke, against the same calls made by a loop inside the runtime; a delegate
// called from the host (a timer's Action, a listener's Action<string>); and the cost of an internal
// call from script code into the host.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "platform/script/script_runtime.h"

namespace quorvel {
namespace {

constexpr int kLoopCalls = 10000;

std::int32_t Nop(std::int32_t value) { return value & 1; }

struct Fixture {
  ScriptRuntime runtime;
  ScriptObject counter;
  ScriptMethod update{nullptr, nullptr};
  ScriptMethod loop{nullptr, nullptr};
  ScriptMethod callHost{nullptr, nullptr};
  ScriptDelegate tick, receive;

  Fixture() {
    std::ifstream in(QUORVEL_BENCH_ASSEMBLY, std::ios::binary);
    Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    runtime.LoadAssembly(image);
    counter = runtime.CreateInstance("Bench.Counter");
    // Resolved on the base, as a host adapter that caches the hook would hold it.
    update = *runtime.FindType("Bench.Behaviour")->FindMethod("Update", 0);
    loop = *runtime.FindType("Bench.Loops")->FindMethod("Run", 2);
    callHost = *runtime.FindType("Bench.Loops")->FindMethod("CallHost", 1);
    (void)runtime.RegisterInternalCall(ScriptInternalCall::Of<&Nop>("Bench.Host::Nop"));
    runtime.RegisterDelegateShape(ScriptDelegate::ActionShape({}));
    runtime.RegisterDelegateShape(ScriptDelegate::ActionShape({"System.String"}));
    const ScriptValue target[] = {ScriptValue(counter)};
    ScriptType loops = *runtime.FindType("Bench.Loops");
    tick = runtime.ToDelegate(runtime.Invoke(*loops.FindMethod("Tick", 1), {}, target).Get<ScriptObject>());
    receive = runtime.ToDelegate(runtime.Invoke(*loops.FindMethod("Receive", 1), {}, target).Get<ScriptObject>());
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

void BM_InvokeDelegateFromHost(benchmark::State& state) {
  Fixture& f = Shared();
  const ScriptValue text[] = {ScriptValue(std::string("tap"))};
  const bool withText = state.range(0) == 1;
  for (auto _ : state) benchmark::DoNotOptimize(withText ? f.receive.Invoke(text) : f.tick.Invoke({}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeDelegateFromHost)->ArgName("text")->Arg(0)->Arg(1);

void BM_ManagedLoopOfVirtualCalls(benchmark::State& state) {
  Fixture& f = Shared();
  const ScriptValue args[] = {ScriptValue(f.counter), ScriptValue(kLoopCalls)};
  for (auto _ : state) benchmark::DoNotOptimize(f.runtime.Invoke(f.loop, {}, args));
  // Items are single virtual calls, so items/s compares directly with the host-side benchmarks.
  state.SetItemsProcessed(state.iterations() * kLoopCalls);
}
BENCHMARK(BM_ManagedLoopOfVirtualCalls);

void BM_InternalCallFromScript(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.runtime.Invoke(f.callHost, {}, {ScriptValue(kLoopCalls)}));
  state.SetItemsProcessed(state.iterations() * kLoopCalls);
}
BENCHMARK(BM_InternalCallFromScript);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
