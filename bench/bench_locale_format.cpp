// Every log line stamps the local date and time, so the stamp of "now" must cost next to nothing.
#include <benchmark/benchmark.h>

#include "platform/text/locale_format.h"

namespace {

void BM_GeneralDateTimeNow(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quorvel::LocaleFormat::GeneralDateTimeNow());
}
BENCHMARK(BM_GeneralDateTimeNow);

void BM_GeneralDateTime(benchmark::State& state) {
  const auto when = std::chrono::system_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(quorvel::LocaleFormat::GeneralDateTime(when));
}
BENCHMARK(BM_GeneralDateTime);

void BM_Number(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quorvel::LocaleFormat::Number(1234567.891, 2));
}
BENCHMARK(BM_Number);

void BM_ParseDouble(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quorvel::LocaleFormat::ParseDouble("1,234,567.891"));
}
BENCHMARK(BM_ParseDouble);

}  // namespace

BENCHMARK_MAIN();
