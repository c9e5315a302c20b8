// The timer pass: cost per live timer as the registry grows (it should stay flat), and the pass in
// which every timer ends at once and is dropped (it should stay linear in the count), against a live
// pass over as many timers in the same run (x_live_pass). Passes are timed in the thread's CPU time,
// so a loaded machine's waits do not count.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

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

  // Listed directly: the registration forms look the id up first, which is linear per call. Made
  // as the registration forms make them.
  std::shared_ptr<TimeLine> Add(std::uint64_t id, std::int64_t duration, TimeLine::Callback callback) {
    auto line = TimeLine::Create(id, 0, 0, duration, false, false, std::move(callback));
    TimerManager::Register(line);
    return line;
  }

  // Times one pass only, not the engine frame around it.
  double TimedPass() {
    const double start = ThreadSeconds();
    timers->Update();
    return ThreadSeconds() - start;
  }

  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  std::unique_ptr<Engine> engine;
  TimerManager* timers = nullptr;
};

// Half one-shot timers that do not end during the run, half ticking every second; frames of 1/60 s,
// so about one ticking timer in 60 calls back per pass.
void AddLiveTimers(Registry& registry, std::uint64_t count, std::int64_t& ticks) {
  for (std::uint64_t i = 1; i <= count; ++i) {
    if (i % 2 == 0) {
      registry.Add(i, 1'000'000'000, [&ticks](TimeLine&) { ++ticks; });
    } else {
      registry.Add(i, 1'000'000'000, [&ticks](TimeLine&) { ++ticks; })->SetCallbackInterval(1);
    }
  }
}

// ns per timer of a live pass over `count` timers: the median of 21 passes.
double LivePassNsPerTimer(std::uint64_t count) {
  Registry registry;
  std::int64_t ticks = 0;
  AddLiveTimers(registry, count, ticks);
  std::vector<double> passes;
  for (int i = 0; i < 21; ++i) {
    registry.engine->Step(1.0 / 60);
    passes.push_back(registry.TimedPass());
  }
  std::sort(passes.begin(), passes.end());
  benchmark::DoNotOptimize(ticks);
  return passes[passes.size() / 2] * 1e9 / static_cast<double>(count);
}

void BM_TimerPass(benchmark::State& state) {
  const auto count = static_cast<std::uint64_t>(state.range(0));
  Registry registry;
  std::int64_t ticks = 0;
  AddLiveTimers(registry, count, ticks);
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
  double allEnd = 0;
  {
    Registry registry;
    std::int64_t ends = 0;
    for (auto _ : state) {
      for (std::uint64_t i = 1; i <= count; ++i) registry.Add(i, 0, [&ends](TimeLine&) { ++ends; });
      registry.engine->Step(1.0 / 60);
      const double pass = registry.TimedPass();
      allEnd += pass;
      state.SetIterationTime(pass);
      if (!registry.timers->timeLines().empty()) state.SkipWithError("timers left after the pass");
    }
    benchmark::DoNotOptimize(ends);
  }
  state.counters["per_timer"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  const double live = LivePassNsPerTimer(count);
  state.counters["live_pass_ns"] = live;
  state.counters["x_live_pass"] =
      allEnd * 1e9 / (static_cast<double>(state.iterations()) * static_cast<double>(count)) / live;
}
BENCHMARK(BM_TimerPassAllEnd)->Arg(1'000)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
