// Raw HttpClient throughput against nginx on loopback, next to the curl command-line tool fetching
// the same URLs in the same run: one large streamed file (discarded, and written to a file) and
// many small sequential requests over one kept-alive connection. Prints figures and ratios.
//
//   bench_http_client            // 256 MiB file, 2,000 files of 16 KiB
//   bench_http_client 64 500     // smaller run
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/http/http.h"
#include "servers/nginx_server.h"

namespace {

using namespace quorvel;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Runs the client on the calling thread until done() holds. The second check matters for timing:
// when Update delivers the last completion, the loop ends without entering another Wait, whose
// time would count in the measured round.
void Pump(const std::function<bool()>& done) {
  HttpClient& client = HttpClient::Instance();
  while (!done()) {
    client.Update();
    if (!done()) client.Wait(std::chrono::milliseconds(10));
  }
}

// Best wall-clock seconds of each side over `runs` rounds; the sides alternate so that drift in
// the machine's load (page cache, write-back, neighbours) hits both alike.
std::pair<double, double> BestOfEach(int runs, const std::function<void()>& curl, const std::function<void()>& client) {
  // Larger than a real round could take, so the first round of each side replaces it and std::min
  // keeps the fastest from then on.
  double bestCurl = 1e30, bestClient = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    curl();
    bestCurl = std::min(bestCurl, Seconds(start));
    start = Clock::now();
    client();
    bestClient = std::min(bestClient, Seconds(start));
  }
  return {bestCurl, bestClient};
}

// A nonzero status, from the shell itself or from the command, ends the program, so no figures are
// printed after a curl run that reported failure.
void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

// Linux reports ru_maxrss in KiB, hence the division. It is the high-water mark of the whole
// process so far, setup included; RUSAGE_SELF leaves out the curl child processes.
long PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Streams url; each batch goes to `out` when given, else is dropped.
void ClientDownload(const std::string& url, std::FILE* out) {
  bool done = false;
  // The callback writes to a local by reference, so this function must not return before it has
  // run; Pump sees to that. A failed request sets done too, or Pump would loop forever.
  auto request = HttpRequest::Create(url, HttpMethod::Get, [&](HttpRequest& r, HttpResponse*) {
    if (r.state() != HttpRequestState::Finished)
      std::fprintf(stderr, "download failed: %s\n", r.errorMessage().c_str());
    done = true;
  });
  request->SetStreaming(true, [out](HttpRequest&, HttpResponse&, std::vector<Bytes>& fragments, bool) {
    if (!out) return;
    for (const Bytes& f : fragments) std::fwrite(f.data(), 1, f.size(), out);
  });
  request->Send();
  Pump([&] { return done; });
}

// Each completion sends the next request, so only one is in flight. With three urls, next is 1
// after the first send and 3 after the third; the third callback then sends nothing, and completed
// == 3 ends Pump. The list must not be empty, since the first send reads urls[0] unchecked.
void ClientSequential(const std::vector<std::string>& urls) {
  std::size_t next = 0, completed = 0;
  // A named std::function lets the completion callback call it again. It and both counters are
  // captured by reference and must live until Pump returns.
  std::function<void()> send = [&] {
    HttpRequest::Create(urls[next++], HttpMethod::Get, [&](HttpRequest& r, HttpResponse* resp) {
      if (!resp || resp->statusCode() != 200) std::fprintf(stderr, "request failed: %s\n", r.errorMessage().c_str());
      ++completed;
      if (next < urls.size()) send();
    })->Send();
  };
  send();
  Pump([&] { return completed == urls.size(); });
}

}  // namespace

int main(int argc, char** argv) {
  // Positional numbers only: scripts/bench hands every benchmark the same flags.
  std::vector<int> numbers;
  // Only the first character is tested, so flags and numbers with a leading 0 are skipped: "64
  // 500" gives 64 MiB and 500 files, while "0 500" gives 500 MiB and the default count.
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] >= '1' && argv[i][0] <= '9') numbers.push_back(std::atoi(argv[i]));
  const int bigMiB = numbers.size() > 0 ? numbers[0] : 256;
  const int smallCount = numbers.size() > 1 ? numbers[1] : 2000;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quorvel-bench-http-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "small");
  {
    std::string block(1 << 20, '\0');
    // The fixed seed gives the same bytes on every run.
    std::mt19937 gen(1);
    for (char& c : block) c = static_cast<char>(gen());
    std::ofstream big(root / "big.bin", std::ios::binary);
    for (int i = 0; i < bigMiB; ++i) big.write(block.data(), static_cast<std::streamsize>(block.size()));
    // File i is the 16 KiB window starting at byte i of the block, so i + 16384 must stay within
    // its 1048576 bytes.
    for (int i = 0; i < smallCount; ++i)
      std::ofstream(root / "small" / (std::to_string(i) + ".bin"), std::ios::binary).write(block.data() + i, 16 * 1024);
  }
  const std::string outFile = (root / "out.bin").string();
  {
    // Declared in an inner scope so that the server is destroyed before remove_all deletes the
    // folder it serves.
    NginxServer nginx(root);
    const std::string bigUrl = nginx.Url("/big.bin");
    std::vector<std::string> smallUrls;
    std::ofstream config(root / "curl.conf");
    for (int i = 0; i < smallCount; ++i) {
      smallUrls.push_back(nginx.Url("/small/" + std::to_string(i) + ".bin"));
      config << "url = \"" << smallUrls.back() << "\"\noutput = \"/dev/null\"\n";
    }
    // Flushes the list to disk before curl reads it; the stream object itself lives to the end of
    // the scope.
    config.close();

    const int runs = 5;
    Shell("curl -s -o /dev/null " + bigUrl);  // page cache warm for both sides
    const double mib = bigMiB;
    // Curl's time includes starting a shell and a process each round; the client runs inside this
    // process.
    const auto [curlDrop, clientDrop] = BestOfEach(
        runs, [&] { Shell("curl -s -o /dev/null " + bigUrl); }, [&] { ClientDownload(bigUrl, nullptr); });
    const auto [curlFile, clientFile] = BestOfEach(
        runs, [&] { Shell("curl -s -o " + outFile + " " + bigUrl); },
        [&] {
          // Opening, which truncates the last round's file, and closing, which flushes stdio's
          // buffer, are both inside the timed part.
          std::FILE* out = std::fopen(outFile.c_str(), "wb");
          ClientDownload(bigUrl, out);
          std::fclose(out);
        });
    std::printf("large file, %d MiB, best of %d\n", bigMiB, runs);
    // Ratios divide curl's time by the client's, so above 1 the client is faster: 0.20 s against
    // 0.25 s gives 0.80.
    std::printf("  dropped:  curl %8.1f MiB/s  client %8.1f MiB/s  ratio %.2f\n", mib / curlDrop, mib / clientDrop,
                curlDrop / clientDrop);
    std::printf("  to file:  curl %8.1f MiB/s  client %8.1f MiB/s  ratio %.2f\n", mib / curlFile, mib / clientFile,
                curlFile / clientFile);

    const std::string curlMany = "curl -s -K " + (root / "curl.conf").string();
    Shell(curlMany);
    const auto [curlSmall, clientSmall] = BestOfEach(
        runs, [&] { Shell(curlMany); }, [&] { ClientSequential(smallUrls); });
    std::printf("%d sequential 16 KiB requests, one connection, best of %d\n", smallCount, runs);
    std::printf("  curl %8.0f req/s  client %8.0f req/s  ratio %.2f\n", smallCount / curlSmall,
                smallCount / clientSmall, curlSmall / clientSmall);
    std::printf("peak RSS of this process: %ld MiB\n", PeakRssMiB());
  }
  std::filesystem::remove_all(root);
  return 0;
}
