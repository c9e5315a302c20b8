// One large content file from nginx on loopback: DownLoadManager (resumable, both records rewritten
// per batch, MD5 checked while the batches arrive) against `curl -o` of the same URL in the same
// run, and the peak resident memory. The content update's way (HttpDownLoadToFile: the checked file
// is moved into place) is the one with the targets; handing the bytes over in memory is shown too.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "content/download_manager.h"
#include "content/downloader_manager_log.h"
#include "platform/crypto/crypto.h"
#include "engine/engine.h"
#include "platform/http/http.h"
#include "servers/nginx_server.h"
#include "support/bench_tools.h"
#include "support/shell_downloads.h"
#include "engine/services/engine_services.h"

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
  double seconds{0};  // until the handler ran: the file in place, or its bytes in hand
  long peakKb{-1};    // VmHWM then
  bool ok{false};
};

ShellRun DownloadThroughShell(const std::string& storage, const std::string& url, const std::string& md5, bool verify,
                              bool toFile) {
  bench::ShellDownloads shell(storage);
  DownLoadManager* manager = shell.manager.get();
  manager->verifyChecksum = verify;

  ShellRun run;
  bool ended = false;
  const std::string destination = storage + "/content/big.bin";
  std::filesystem::remove(destination);
  bench::ResetPeakRss();
  const double start = bench::Now();
  auto onFail = [&](const std::string&, const DownloadError&) { ended = true; };
  if (toFile) {
    manager->HttpDownLoadToFile(url, destination, {.md5 = md5, .size = static_cast<std::int64_t>(kFileSize)},
                                {.onComplete =
                                     [&](const std::string&) {
                                       run.seconds = bench::Now() - start;
                                       run.peakKb = bench::StatusKb("VmHWM");
                                       run.ok = std::filesystem::file_size(destination) == kFileSize;
                                       ended = true;
                                     },
                                 .onFail = onFail});
  } else {
    manager->HttpDownLoad(
        url,
        [&](const std::string&, Bytes bytes) {
          run.seconds = bench::Now() - start;
          run.peakKb = bench::StatusKb("VmHWM");
          run.ok = bytes.size() == kFileSize;
          ended = true;
        },
        onFail, {}, {.md5 = md5, .size = static_cast<std::int64_t>(kFileSize)}, true);
  }
  shell.PumpUntil(ended);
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

  struct Way {
    const char* name;
    bool verify, toFile;
    double best{1e9};
    long peakKb{0};
  };
  Way ways[] = {{"to file, MD5 checked     ", true, true},
                {"to file, no checksum     ", false, true},
                {"in memory, MD5 checked   ", true, false}};
  double curl = 1e9;
  const long baseline = bench::StatusKb("VmRSS");
  for (int round = 0; round < kRounds; ++round) {
    curl = std::min(curl, bench::RunProcess({"curl", "-s", "-f", "-o", scratch.Path("curl.bin"), url}));
    std::filesystem::remove(scratch.Path("curl.bin"));
    for (Way& way : ways) {
      ShellRun run = DownloadThroughShell(scratch.Path("storage"), url, md5, way.verify, way.toFile);
      if (!run.ok) {
        std::fprintf(stderr, "the download failed: %s\n", way.name);
        return 1;
      }
      way.best = std::min(way.best, run.seconds);
      way.peakKb = std::max(way.peakKb, run.peakKb);
    }
  }
  std::printf("file                              %6.0f MiB, best of %d alternating rounds\n", mb, kRounds);
  std::printf("curl -o                           %6.0f MB/s\n", mb / curl);
  for (const Way& way : ways)
    std::printf("DownLoadManager %s %6.0f MB/s   %.2fx curl   peak RSS %6.1f MiB%s\n", way.name, mb / way.best,
                curl / way.best, way.peakKb / 1024.0,
                way.verify && way.toFile ? "   (targets >= 0.90x, < 64 MiB)" : "");
  // What one core hashes: MD5 is sequential within a file, so no checked download of one file can
  // beat this, however the bytes arrive.
  double md5Alone = 1e9;
  {
    Bytes piece(1u << 20, 0x5a);
    for (int round = 0; round < 3; ++round) {
      Md5 digest;
      const double start = bench::Now();
      for (std::size_t done = 0; done < kFileSize; done += piece.size()) digest.Update(piece);
      (void)digest.Finish();
      md5Alone = std::min(md5Alone, bench::Now() - start);
    }
  }
  std::printf("MD5 alone on one core             %6.0f MB/s   %.2fx curl: the ceiling of any MD5-checked download\n",
              mb / md5Alone, curl / md5Alone);
  std::printf("RSS before the downloads          %6.1f MiB\n", baseline / 1024.0);
  return 0;
}
