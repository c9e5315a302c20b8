// StringUtils::LinkText of 8 pieces: nanoseconds and heap allocations per call (the result only).
// The counting operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "util/string_utils.h"

namespace {
// Counts calls to operator new in the whole process, so a benchmark uses the difference between
// two readings. Atomic because any thread may allocate.
std::atomic<std::size_t> gAllocations{0};
}

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory here, so an empty request
  // asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_LinkText8(benchmark::State& state) {
  const std::string a = "download ", b = "failed: ", c = "http://127.0.0.1:8080/", d = "content/";
  const std::string e = "lesson/", f = "unit-03/", g = "image.png", h = " (retry 2)";
  // Must come before the first reading of the counter, or the builder's growth would be charged to
  // the measured calls.
  quorvel::StringUtils::LinkText(a, b, c, d, e, f, g, h);  // the shared builder grows once
  const std::size_t before = gAllocations.load();
  for (auto _ : state) {
    std::string s = quorvel::StringUtils::LinkText(a, b, c, d, e, f, g, h);
    benchmark::DoNotOptimize(s);
  }
  // The right side of the assignment is evaluated first, so an allocation made by inserting the
  // counter is not included.
  state.counters["allocs_per_call"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LinkText8);

void BM_NaiveConcat8(benchmark::State& state) {
  const std::string a = "download ", b = "failed: ", c = "http://127.0.0.1:8080/", d = "content/";
  const std::string e = "lesson/", f = "unit-03/", g = "image.png", h = " (retry 2)";
  const std::size_t before = gAllocations.load();
  for (auto _ : state) {
    // The first + makes a temporary and the later ones append to it, so allocations come from its
    // regrowth towards 81 characters rather than from one new string per operator.
    std::string s = a + b + c + d + e + f + g + h;
    benchmark::DoNotOptimize(s);
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NaiveConcat8);

}  // namespace

BENCHMARK_MAIN();
