// Log pipeline throughput: LogUtils::LogError through the engine logger and the crash reporter's
// callback into the level file (one write() per line), against spdlog's basic file sink flushing
// every line, with lines of the same length, in the same run. BM_LogLineAgainstSpdlog alternates
// rounds of both in one process, timed in the thread's CPU time (the write()s included, a loaded
// machine's waits not), and prints x_spdlog.
#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <time.h>

#include <filesystem>
#include <memory>
#include <string>

#include "logging/log_utils.h"
#include "engine/engine.h"
#include "product/quorvel_log_adapter.h"

namespace {

namespace fs = std::filesystem;

std::string TempFolder(const char* name) {
  fs::path p = fs::temp_directory_path() / (std::string("quorvel-bench-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

const std::string kMessage(48, 'm');

void BM_LogUtilsLogError(benchmark::State& state) {
  const std::string folder = TempFolder("log");
  quorvel::EngineSettings settings;
  settings.persistentDataPath = folder;
  settings.echoLogToStderr = false;
  quorvel::Engine engine(settings);
  quorvel::LogUtils::Init(std::make_shared<quorvel::QuorvelLogAdapter>());
  for (auto _ : state) quorvel::LogUtils::LogError(kMessage);
  state.SetItemsProcessed(state.iterations());
  quorvel::LogUtils::ResetForTests();
  fs::remove_all(folder);
}
BENCHMARK(BM_LogUtilsLogError)->MinTime(1.0);

void BM_SpdlogFlushEveryLine(benchmark::State& state) {
  const std::string folder = TempFolder("spdlog");
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(folder + "/Error.log", true);
  spdlog::logger logger("bench", sink);
  logger.set_pattern("%v");
  logger.flush_on(spdlog::level::trace);
  // A file entry of the pipeline: time, level, the prefixed line with its own time, empty stack.
  const std::string line = "12/23/26, 4:30:36 AM [Error] E/[ClientLog]:12/23/26, 4:30:36 AM:" + kMessage + "\n";
  for (auto _ : state) logger.error(line);
  state.SetItemsProcessed(state.iterations());
  fs::remove_all(folder);
}
BENCHMARK(BM_SpdlogFlushEveryLine)->MinTime(1.0);

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_LogLineAgainstSpdlog(benchmark::State& state) {
  constexpr int kRound = 2000;
  const std::string folder = TempFolder("log-vs");
  quorvel::EngineSettings settings;
  settings.persistentDataPath = folder + "/shell";
  settings.echoLogToStderr = false;
  quorvel::Engine engine(settings);
  quorvel::LogUtils::Init(std::make_shared<quorvel::QuorvelLogAdapter>());
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(folder + "/spdlog/Error.log", true);
  spdlog::logger logger("bench-vs", sink);
  logger.set_pattern("%v");
  logger.flush_on(spdlog::level::trace);
  const std::string line = "12/23/26, 4:30:36 AM [Error] E/[ClientLog]:12/23/26, 4:30:36 AM:" + kMessage + "\n";
  double shell = 0;
  double peer = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    for (int i = 0; i < kRound; ++i) quorvel::LogUtils::LogError(kMessage);
    shell += ThreadSeconds() - start;
    start = ThreadSeconds();
    for (int i = 0; i < kRound; ++i) logger.error(line);
    peer += ThreadSeconds() - start;
  }
  const double lines = static_cast<double>(state.iterations()) * kRound;
  state.counters["shell_ns"] = shell * 1e9 / lines;
  state.counters["spdlog_ns"] = peer * 1e9 / lines;
  state.counters["x_spdlog"] = shell / peer;
  quorvel::LogUtils::ResetForTests();
  fs::remove_all(folder);
}
BENCHMARK(BM_LogLineAgainstSpdlog)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
