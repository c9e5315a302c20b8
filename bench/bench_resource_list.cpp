// The update check's list work as the launcher does it: decoding and checking the server's resource
// version list (ContentList::Decode: names, sizes, repeated names) and comparing it with the local
// list of the same length, down to the queue of changed files (GetNeedUpdate), at 1k, 100k and 1M
// entries (the cost per entry must stay flat), against simdjson's parse of the same text in the
// same run. simdjson keeps its parser from one round to the next.
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "launch/res_info.h"
#include "launch/content_list.h"
#include "launch/res_list.h"
#include "launch/resource_data.h"
#include "support/bench_tools.h"

namespace {

using namespace quorvel;

std::string Md5Text(std::size_t i, bool changed) {
  char text[33];
  std::snprintf(text, sizeof text, "%016zx%016zx", i * 2654435761u, changed ? i + 1 : i);
  return text;
}

struct Lists {
  std::string serverText;
  std::vector<ResInfo> local;
};

// Every tenth file changed on the server, every seventh checksum in the other letter case.
Lists MakeLists(std::size_t n) {
  std::vector<ResInfo> server, local;
  server.reserve(n);
  local.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string name = "Assets/Bundles/ui/panel_" + std::to_string(i) + ".bundle";
    const auto size = static_cast<std::int64_t>(1024 + i * 37 % 500000);
    server.push_back({name, Md5Text(i, i % 10 == 0), size});
    std::string md5 = Md5Text(i, false);
    if (i % 7 == 0) std::transform(md5.begin(), md5.end(), md5.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    local.push_back({name, md5, size});
  }
  return {ResInfo::EncodeList(server), std::move(local)};
}

template <class F>
double BestMs(int reps, F&& f) {
  double best = 1e9;
  for (int i = 0; i < reps; ++i) {
    const double start = bench::Now();
    f();
    best = std::min(best, (bench::Now() - start) * 1000);
  }
  return best;
}

}  // namespace

int main() {
  std::printf("%9s %8s %12s %12s %12s %12s %8s %10s %12s\n", "entries", "MiB", "simdjson ms", "decode ms", "compare ms",
              "shell ms", "ratio", "ns/entry", "queue ms");
  simdjson::dom::parser parser;
  for (std::size_t n : {1'000u, 100'000u, 1'000'000u}) {
    Lists lists = MakeLists(n);
    ResourceData local;
    local.SetResourceDatas(lists.local);
    const simdjson::padded_string padded(lists.serverText);
    const int reps = n > 100'000 ? 5 : n > 1'000 ? 9 : 200;

    std::size_t elements = 0;
    const double raw = BestMs(reps, [&] {
      simdjson::dom::element doc = parser.parse(padded);
      elements = simdjson::dom::array(doc).size();
    });
    std::size_t queued = 0;
    double decode = 1e9, compare = 1e9, copy = 1e9;
    for (int i = 0; i < reps; ++i) {
      const double start = bench::Now();
      const std::optional<ContentList> decoded = ContentList::Decode(lists.serverText);
      if (!decoded) return 1;
      const double decodedAt = bench::Now();
      const ContentList queue = decoded->Select(local.NeedUpdate(decoded->list()));
      const double compared = bench::Now();
      queued = queue.entries().size();  // the ResInfo copies the download takes
      copy = std::min(copy, (bench::Now() - compared) * 1000);
      decode = std::min(decode, (decodedAt - start) * 1000);
      compare = std::min(compare, (compared - decodedAt) * 1000);
    }
    if (elements != n || queued != n / 10) {
      std::fprintf(stderr, "wrong result: %zu elements, %zu queued\n", elements, queued);
      return 1;
    }
    const double shell = decode + compare;
    std::printf("%9zu %8.1f %12.2f %12.2f %12.2f %12.2f %7.2fx %10.0f %12.2f\n", n, lists.serverText.size() / 1048576.0, raw,
                decode, compare, shell, shell / raw, shell * 1e6 / static_cast<double>(n), copy);
  }
  std::printf("ratio = (decode + compare) / simdjson parse; goal <= 1.5x, ns/entry flat across sizes\n");
  return 0;
}
