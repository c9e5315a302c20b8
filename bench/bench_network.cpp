// The content update over a student's link: the shell (HTTP/1.1 with parallel connections, or
// HTTP/2 with many files over one connection) and curl --parallel on the same link, between two
// network namespaces (NetLink: wirefilter delay, jitter and bandwidth, nftables loss and outages).
// Each figure is the wall time of one run from an empty storage to the hand-over, three runs; the
// counters give the link's limit (bytes ÷ bandwidth + a few round trips) and the ratio to it.
// Needs root and the link's tools (scripts/setup); not run in CI (minutes per profile).
//
//   build-release/bench/bench_network --benchmark_filter='good-4g/2000x16KiB'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "servers/content_release.h"
#include "servers/net_link.h"
#include "servers/nginx_server.h"
#include "servers/test_certificate.h"
#include "support/bench_tools.h"

namespace {

namespace fs = std::filesystem;
using quorvel::ContentRelease;
using quorvel::LinkProfile;
using quorvel::NetLink;

struct Scenario {
  const char* name;
  int files;
  std::int64_t size;
};

// What runs on which link: the full sets on good 4G, fewer small files where a run would take
// minutes (1 Mbit/s moves 16 KiB in an eighth of a second).
struct Plan {
  const char* profile;
  Scenario scenario;
};
const Plan kPlans[] = {
    {"good-4g", {"2000x16KiB", 2000, 16 << 10}}, {"good-4g", {"1x256MiB", 1, 256 << 20}},
    {"poor-3g", {"200x16KiB", 200, 16 << 10}},   {"school-wifi", {"500x16KiB", 500, 16 << 10}},
    {"flapping", {"500x16KiB", 500, 16 << 10}},
};

enum class Client { ShellHttp11, ShellHttp2, CurlHttp2 };
const char* ClientName(Client c) {
  switch (c) {
    case Client::ShellHttp11:
      return "shell-http1.1";
    case Client::ShellHttp2:
      return "shell-http2";
    case Client::CurlHttp2:
      return "curl-parallel-http2";
  }
  return "?";
}

// One release per scenario for the whole program (2,000 files take a while to write).
struct Prepared {
  quorvel::bench::ScratchFolder scratch;
  ContentRelease release;
  quorvel::TestCertificate cert;
};
Prepared& Prepare(const Scenario& s) {
  static std::map<std::string, std::unique_ptr<Prepared>> prepared;
  auto& slot = prepared[s.name];
  if (!slot) {
    slot = std::make_unique<Prepared>();
    slot->release = ContentRelease::Make(slot->scratch.Path("server"),
                                         std::string(QUORVEL_DEMO_DIR) + "/server/content", s.files, s.size);
    fs::create_directories(slot->scratch.Path("tls"));
    slot->cert = quorvel::TestCertificate::Create(slot->scratch.Path("tls"), NetLink::kServerAddress);
  }
  return *slot;
}

std::int64_t FolderBytes(const fs::path& folder) {
  std::int64_t bytes = 0;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file()) bytes += static_cast<std::int64_t>(e.file_size());
  return bytes;
}

void BM_Link(benchmark::State& state, const Plan& plan, Client client) {
  if (std::string why = NetLink::Unavailable(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  Prepared& prepared = Prepare(plan.scenario);
  const LinkProfile& profile = quorvel::LinkProfileNamed(plan.profile);
  std::int64_t fetched = 0;
  for (auto _ : state) {
    try {
      NetLink link(profile);
      quorvel::NginxServer nginx(prepared.scratch.Path("server"), {.certificateFile = prepared.cert.certificateFile,
                                                                   .keyFile = prepared.cert.keyFile,
                                                                   .serverDirectives = prepared.release.checkDirectives,
                                                                   .http2 = true,
                                                                   .netns = link.serverNamespace(),
                                                                   .listenAddress = NetLink::kServerAddress});
      quorvel::bench::ScratchFolder run;
      double seconds = 0;
      if (client == Client::CurlHttp2) {
        // The same files, fetched with retries as a download tool would.
        std::ofstream config(run.Path("urls.txt"));
        const fs::path root = prepared.release.folder;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
          if (!e.is_regular_file()) continue;
          const std::string rel = fs::relative(e.path(), root).generic_string();
          config << "url = \"" << nginx.Url("/" + std::string(ContentRelease::kVersion) + "/" + rel) << "\"\n"
                 << "output = \"" << run.Path("out/" + rel) << "\"\n";
        }
        config.close();
        seconds = quorvel::bench::RunProcess(
            link.InClient({"timeout", "900", "curl", "-s", "--create-dirs", "--parallel", "--parallel-max", "32",
                           "--http2", "--cacert", prepared.cert.certificateFile, "--retry", "10", "--retry-delay", "1",
                           "--retry-all-errors", "-K", run.Path("urls.txt")}));
        fetched = FolderBytes(run.Path("out"));
      } else {
        fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", run.Path("packaged"), fs::copy_options::recursive);
        std::ofstream(run.Path("packaged/Quorvel/Config/game.json"))
            << R"({"version":"2.2.0","apiUrl":")" << nginx.Url("") << R"(","showLogFlag":"false"})";
        seconds = quorvel::bench::RunProcess(
            link.InClient({"timeout", "900", QUORVEL_SHELL_EXE, "--data", run.Path("packaged"), "--storage",
                           run.Path("storage"), "--yes", "--exit-after", "0", "--quiet-log", "--no-color", "--ca-file",
                           prepared.cert.certificateFile, "--http-version",
                           client == Client::ShellHttp2 ? "2" : "1.1"}),
            run.Path("stdout.txt"));
        fetched = FolderBytes(run.Path("storage/archive/Quorvel/2.2.0"));
      }
      state.SetIterationTime(seconds);
      const double limit = profile.LimitSeconds(fetched, 4);
      state.counters["limit_s"] = limit;
      state.counters["x_limit"] = seconds / limit;
      state.counters["MiB"] = static_cast<double>(fetched) / 1048576.0;
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

const int kRegistered = [] {
  // The link's own processes and the clients must not share a crowded machine with anything else:
  // each run has the link to itself.
  for (const Plan& plan : kPlans)
    for (Client client : {Client::ShellHttp11, Client::ShellHttp2, Client::CurlHttp2}) {
      const std::string name = std::string(plan.profile) + "/" + plan.scenario.name + "/" + ClientName(client);
      benchmark::RegisterBenchmark(name.c_str(), [&plan, client](benchmark::State& s) { BM_Link(s, plan, client); })
          ->UseManualTime()
          ->Iterations(1)
          ->Repetitions(3)
          ->ComputeStatistics("min", Min)
          ->ComputeStatistics("max", Max)
          ->Unit(benchmark::kSecond);
    }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
