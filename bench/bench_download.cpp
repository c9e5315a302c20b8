// One large content file from nginx on loopback: DownLoadManager (resumable, both records rewritten
// per batch, MD5 checked while the batches arrive) against `curl -o` of the same URL in the same
// run, and the peak resident memory while the body streams to disk.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "content/download_manager.h"
#include "content/downloader_manager_log.h"
#include "platform/crypto.h"
#include "platform/engine.h"
#include "platform/http_client.h"
#include "servers/nginx_server.h"
#include "support/bench_tools.h"

namespace {

using namespace quorvel;

constexpr std::size_t kFileSize = 256u << 20;
constexpr int kRounds = 5;

// Writes incompressible bytes in 1 MiB pieces (never the whole file in memory) and returns its MD5.
std::string WriteRandomFile(const std::string& path) {
  std::mt19937_64 gen(7);
  Md5 md5;
  std::ofstream out(path, std::ios::binary);
  Bytes piece(1u << 20);
  for (std::size_t done = 0; done < kFileSize; done += piece.size()) {
    for (std::size_t i = 0; i < piece.size(); i += 8) {
      const std::uint64_t v = gen();
      std::memcpy(piece.data() + i, &v, 8);
    }
    out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    md5.Update(piece);
  }
  return Crypto::ToHex(md5.Finish(), true);
}

struct ShellRun {
  double seconds{0};
  double streamed{0};        // until the last bytes were received
  long streamingPeakKb{-1};  // VmHWM just before the last batch and the whole-file read
  long peakKb{-1};           // VmHWM after the caller got the bytes
  bool ok{false};
};

ShellRun DownloadThroughShell(const std::string& storage, const std::string& url, const std::string& md5,
                              bool verify) {
  EngineSettings settings;
  settings.persistentDataPath = storage;
  settings.echoLogToStderr = false;
  Engine engine(settings);
  HttpClient::AttachToEngine();
  auto manager = std::make_shared<DownLoadManager>();
  manager->Init(std::make_shared<DownloaderManagerLog>());
  manager->verifyChecksum = verify;

  ShellRun run;
  bool ended = false;
  bench::ResetPeakRss();
  const double start = bench::Now();
  manager->HttpDownLoad(
      url,
      [&](const std::string&, Bytes bytes) {
        run.seconds = bench::Now() - start;
        run.peakKb = bench::StatusKb("VmHWM");
        run.ok = bytes.size() == kFileSize;
        ended = true;
      },
      [&](const std::string&) { ended = true; },
      [&](std::int64_t done, std::int64_t total) {
        // Progress is reported before the batch it counts, so the last report comes before the read.
        if (done == total) {
          run.streamingPeakKb = bench::StatusKb("VmHWM");
          run.streamed = bench::Now() - start;
        }
      },
      md5, true);
  while (!ended) {
    HttpClient::Instance().Wait(std::chrono::milliseconds(10));
    engine.Step(1.0 / 60);
  }
  return run;
}

}  // namespace

int main() {
  bench::ScratchFolder scratch;
  std::filesystem::create_directories(scratch.Path("content"));
  const std::string md5 = WriteRandomFile(scratch.Path("content/big.bin"));
  NginxServer nginx(scratch.Path("content"));
  const std::string url = nginx.Url("/big.bin");
  const double mb = static_cast<double>(kFileSize) / (1 << 20);

  double curl = 1e9, verified = 1e9, unverified = 1e9, streamed = 1e9;
  long streamingPeak = 0, peak = 0;
  const long baseline = bench::StatusKb("VmRSS");
  for (int round = 0; round < kRounds; ++round) {
    curl = std::min(curl, bench::RunProcess({"curl", "-s", "-f", "-o", scratch.Path("curl.bin"), url}));
    std::filesystem::remove(scratch.Path("curl.bin"));
    for (bool verify : {true, false}) {
      ShellRun run = DownloadThroughShell(scratch.Path("storage"), url, md5, verify);
      if (!run.ok) {
        std::fprintf(stderr, "the download failed\n");
        return 1;
      }
      double& best = verify ? verified : unverified;
      best = std::min(best, run.seconds);
      streamed = std::min(streamed, run.streamed);
      streamingPeak = std::max(streamingPeak, run.streamingPeakKb);
      peak = std::max(peak, run.peakKb);
    }
  }
  std::printf("file                              %6.0f MiB, best of %d alternating rounds\n", mb, kRounds);
  std::printf("curl -o                           %6.0f MB/s\n", mb / curl);
  std::printf("DownLoadManager, MD5 checked      %6.0f MB/s   %.2fx curl (target >= 0.80x)\n", mb / verified,
              curl / verified);
  std::printf("DownLoadManager, no checksum      %6.0f MB/s   %.2fx curl\n", mb / unverified, curl / unverified);
  std::printf("  to the last byte on disk        %6.0f MB/s   %.2fx curl (before the whole-file read and delete)\n",
              mb / streamed, curl / streamed);
  std::printf("RSS before the downloads          %6.1f MiB\n", baseline / 1024.0);
  std::printf("peak RSS while streaming          %6.1f MiB   (target < 64 MiB)\n", streamingPeak / 1024.0);
  std::printf("peak RSS with the final read      %6.1f MiB   (the file itself: %.0f MiB)\n", peak / 1024.0, mb);
  return 0;
}
