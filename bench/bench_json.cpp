// Version lists of a few thousand entries are parsed and written on every update check.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json/json.h"

namespace {

std::string VersionList(int entries) {
  quorvel::JsonValue list = quorvel::JsonValue::Array();
  for (int i = 0; i < entries; ++i) {
    quorvel::JsonValue entry = quorvel::JsonValue::Object();
    entry.Set("name", "Assets/Bundles/ui/panel_" + std::to_string(i) + ".bundle");
    entry.Set("md5", "0cc175b9c0f1b6a831c399e269772661");
    // The product is an int, so entries must stay at or below 2097152; for 3000 the largest size
    // is 3070976.
    entry.Set("size", 1024 * i);
    list.Append(std::move(entry));
  }
  return list.Dump();
}

void BM_JsonParse(benchmark::State& state) {
  // Built before the loop, so only Parse is timed; Arg(3000) arrives here as range(0).
  const std::string text = VersionList(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(quorvel::JsonValue::Parse(text));
  // Total input bytes over all iterations, from which the library reports bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParse)->Arg(3000);

void BM_JsonDump(benchmark::State& state) {
  // Parsed once outside the loop, so each iteration times only Dump on the same document.
  const auto doc = quorvel::JsonValue::Parse(VersionList(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(doc->Dump());
}
BENCHMARK(BM_JsonDump)->Arg(3000);

}  // namespace

BENCHMARK_MAIN();
