// The timer pass: cost per live timer as the registry grows (it should stay flat), and the pass in
// which every timer ends at once and is dropped (it should stay linear in the count).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "core/manager_center.h"
#include "engine/engine.h"
#include "timer/timer_manager.h"

namespace quorvel {
namespace {

struct Registry {
  Registry() {
    EngineSettings settings;
    settings.persistentDataPath = (std::filesystem::temp_directory_path() / "quorvel_bench_timer_manager").string();
    settings.echoLogToStderr = false;
    engine = std::make_unique<Engine>(settings);
    ManagerCenter::ResetForTests();
    ManagerCenter::Singleton().Add(std::make_shared<TimerManager>());
    timers = TimerManager::Singleton();
  }
  ~Registry() {
    ManagerCenter::ResetForTests();
    engine.reset();
  }

  // Listed directly: the registration forms look the id up first, which is linear per call.
  std::shared_ptr<TimeLine> Add(std::uint64_t id, std::int64_t duration, TimeLine::Callback callback) {
    auto line = std::make_shared<TimeLine>(id, 0, 0, duration, false, false, std::move(callback));
    TimerManager::Register(line);
    return line;
  }

  // Times one pass only, not the engine frame around it.
  double TimedPass() {
    const auto start = std::chrono::steady_clock::now();
    timers->Update();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  std::unique_ptr<Engine> engine;
  TimerManager* timers = nullptr;
};

// Half one-shot timers that do not end during the run, half ticking every second; frames of 1/60 s,
// so about one ticking timer in 60 calls back per pass.
void BM_TimerPass(benchmark::State& state) {
  const auto count = static_cast<std::uint64_t>(state.range(0));
  Registry registry;
  std::int64_t ticks = 0;
  for (std::uint64_t i = 1; i <= count; ++i) {
    if (i % 2 == 0) {
      registry.Add(i, 1'000'000'000, [&ticks](TimeLine&) { ++ticks; });
    } else {
      registry.Add(i, 1'000'000'000, [&ticks](TimeLine&) { ++ticks; })->SetCallbackInterval(1);
    }
  }
  for (auto _ : state) {
    registry.engine->Step(1.0 / 60);
    state.SetIterationTime(registry.TimedPass());
  }
  benchmark::DoNotOptimize(ticks);
  state.counters["per_timer"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["listed"] = static_cast<double>(registry.timers->timeLines().size());
}
BENCHMARK(BM_TimerPass)->Arg(1'000)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Every timer has ended at registration: the pass calls each end callback and drops them all.
void BM_TimerPassAllEnd(benchmark::State& state) {
  const auto count = static_cast<std::uint64_t>(state.range(0));
  Registry registry;
  std::int64_t ends = 0;
  for (auto _ : state) {
    for (std::uint64_t i = 1; i <= count; ++i) registry.Add(i, 0, [&ends](TimeLine&) { ++ends; });
    registry.engine->Step(1.0 / 60);
    state.SetIterationTime(registry.TimedPass());
    if (!registry.timers->timeLines().empty()) state.SkipWithError("timers left after the pass");
  }
  benchmark::DoNotOptimize(ends);
  state.counters["per_timer"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimerPassAllEnd)->Arg(1'000)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
