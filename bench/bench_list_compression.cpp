// Bytes on the wire and time for a 100,000-entry resource list fetched by HttpClient from nginx with
// gzip on, against the same fetch from nginx with gzip off, in the same run. Wire bytes are the
// curl tool's size_download for the same URL with and without --compressed; times are HttpClient
// fetches (median of alternating rounds) including the decode, on loopback and over a link that
// nginx limits to 8 MiB/s.
//
//   bench_list_compression          // 100,000 entries, 15 rounds
//   bench_list_compression 200000 9
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launch/res_info.h"
#include "platform/http/http.h"
#include "servers/nginx_server.h"
#include "support/bench_tools.h"

namespace {

using namespace quorvel;

std::string MakeList(std::size_t n) {
  std::vector<ResInfo> list;
  list.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    char md5[33];
    std::snprintf(md5, sizeof md5, "%016zx%016zx", i * 2654435761u, i);
    list.push_back({"Assets/Bundles/ui/panel_" + std::to_string(i) + ".bundle", md5,
                    static_cast<std::int64_t>(1024 + i * 37 % 500000)});
  }
  return ResInfo::EncodeList(list);
}

// Seconds for one HttpClient fetch; exits when the body is not the list.
double Fetch(const std::string& url, const std::string& expected) {
  bool done = false;
  bool ok = false;
  const double start = bench::Now();
  auto request = HttpRequest::Create(url, HttpMethod::Get, [&](HttpRequest& r, HttpResponse* response) {
    ok = r.state() == HttpRequestState::Finished && response && response->data().size() == expected.size() &&
         std::equal(response->data().begin(), response->data().end(), expected.begin());
    done = true;
  });
  request->Send();
  HttpClient& client = HttpClient::Instance();
  while (!done) {
    client.Update();
    if (!done) client.Wait(std::chrono::milliseconds(1));
  }
  const double seconds = bench::Now() - start;
  if (!ok) {
    std::fprintf(stderr, "fetch of %s failed or differs\n", url.c_str());
    std::exit(1);
  }
  return seconds;
}

long WireBytes(const bench::ScratchFolder& scratch, const std::string& url, bool compressed) {
  const std::string out = scratch.Path("size.txt");
  std::vector<std::string> argv{"curl", "-s", "-o", "/dev/null", "-w", "%{size_download}"};
  if (compressed) argv.emplace_back("--compressed");
  argv.push_back(url);
  bench::RunProcess(argv, out);
  std::ifstream in(out);
  long bytes = -1;
  in >> bytes;
  return bytes;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t entries = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
  bench::ScratchFolder scratch;
  const std::filesystem::path root = scratch.Path("www");
  std::filesystem::create_directories(root);
  const std::string list = MakeList(entries);
  std::ofstream(root / "list.json", std::ios::binary) << list;

  std::printf("list of %zu entries, %zu bytes decoded\n", entries, list.size());
  // Loopback, and a link of 8 MiB/s (nginx's per-connection send limit) as a phone might have.
  const char* gzipOn = "gzip on; gzip_types *; gzip_min_length 0; gzip_comp_level 1;";
  for (const char* link : {"", "limit_rate 8m;"}) {
    NginxServer plain(root, {.serverDirectives = link});
    NginxServer gzip(root, {.serverDirectives = std::string(gzipOn) + link});
    const std::string plainUrl = plain.Url("/list.json");
    const std::string gzipUrl = gzip.Url("/list.json");
    const long plainBytes = WireBytes(scratch, plainUrl, true);
    const long gzipBytes = WireBytes(scratch, gzipUrl, true);
    Fetch(plainUrl, list);  // warm both connections and the page cache
    Fetch(gzipUrl, list);
    std::vector<double> plainTimes, gzipTimes;
    const int n = *link ? std::max(1, rounds / 5) : rounds;
    for (int i = 0; i < n; ++i) {
      plainTimes.push_back(Fetch(plainUrl, list));
      gzipTimes.push_back(Fetch(gzipUrl, list));
    }
    const double plainMs = Median(plainTimes) * 1e3;
    const double gzipMs = Median(gzipTimes) * 1e3;
    const char* name = *link ? "8 MiB/s link" : "loopback";
    std::printf("%-12s wire bytes gzip off %ld, on %ld (ratio %.3f); fetch ms off %.2f, on %.2f (ratio %.3f)\n", name,
                plainBytes, gzipBytes, static_cast<double>(gzipBytes) / static_cast<double>(plainBytes), plainMs,
                gzipMs, gzipMs / plainMs);
    HttpClient::Instance().CloseIdleConnections();
  }
  HttpClient::Instance().CloseIdleConnections();
  return 0;
}
