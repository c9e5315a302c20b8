// Delta updates: a 100 MiB content file with a hundredth of its bytes changed in five places,
// fetched whole through DownLoadManager::HttpDownLoadToFile against fetched as a patch and applied
// to the stored copy through HttpPatchToFile (both to the placed, MD5-checked file), from nginx on
// loopback and, as root, over the good-4G link of the network bench; bytes on the wire and the
// peak resident memory while applying. Then the 4 MiB hot-fix assembly rebuilt with one method
// changed: the patch of its plain bytes (what publish writes) against one of its cipher text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "content/download_manager.h"
#include "content/downloader_manager_log.h"
#include "engine/engine.h"
#include "engine/services/engine_services.h"
#include "hotfix/hotfix_settings.h"
#include "platform/crypto/crypto.h"
#include "platform/http/http.h"
#include "platform/zstd/binary_patch.h"
#include "servers/net_link.h"
#include "servers/nginx_server.h"
#include "support/bench_tools.h"
#include "support/shell_downloads.h"
#include "util/file_utils.h"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 100u << 20;
constexpr int kRuns = 3;

// The stored version and the new one (a hundredth rewritten in five runs), written in 1 MiB pieces.
void WriteVersions(const std::string& oldPath, const std::string& newPath) {
  std::mt19937_64 gen(29), edits(30);
  std::ofstream oldFile(oldPath, std::ios::binary), newFile(newPath, std::ios::binary);
  Bytes piece(1u << 20);
  const std::size_t run = kFileSize / 100 / 5;
  for (std::size_t done = 0; done < kFileSize; done += piece.size()) {
    for (std::size_t i = 0; i < piece.size(); i += 8) {
      const std::uint64_t v = gen();
      std::memcpy(piece.data() + i, &v, 8);
    }
    oldFile.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    for (int place = 0; place < 5; ++place) {
      const std::size_t at = kFileSize / 5 * static_cast<std::size_t>(place) + 12345;
      for (std::size_t i = std::max(at, done); i < std::min(at + run, done + piece.size()); ++i)
        piece[i - done] = static_cast<std::uint8_t>(edits());
    }
    newFile.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
  }
}

struct Fetch {
  double seconds{0};
  long peakKb{0};    // VmHWM during the fetch
  long beforeKb{0};  // VmRSS when it started
};

// One fetch to the placed, checked file: the whole file, or the patch applied to `stored`.
Fetch Run(const std::string& storage, const std::string& url, const std::string& stored, const DownloadExpectation& file,
          const DownloadExpectation& patch) {
  bench::ShellDownloads shell(storage);
  DownLoadManager* manager = shell.manager.get();
  const std::string destination = storage + "/content/media.bin";
  fs::remove(destination);
  Fetch fetch;
  bool ended = false, ok = false;
  fetch.beforeKb = bench::StatusKb("VmRSS");
  bench::ResetPeakRss();
  const double start = bench::Now();
  DownLoadManager::FileHandlers handlers{.onComplete =
                                             [&](const std::string&) {
                                               fetch.seconds = bench::Now() - start;
                                               fetch.peakKb = bench::StatusKb("VmHWM");
                                               ok = ended = true;
                                             },
                                         .onFail = [&](const std::string&, const DownloadError& e) {
                                           std::fprintf(stderr, "failed: %s\n", e.cause.c_str());
                                           ended = true;
                                         }};
  if (stored.empty()) {
    manager->HttpDownLoadToFile(url, destination, file, std::move(handlers));
  } else {
    manager->HttpPatchToFile(url, {.source = stored, .patch = patch, .result = file}, destination, std::move(handlers));
  }
  shell.PumpUntil(ended);
  if (!ok) std::exit(1);
  return fetch;
}

std::string Spread(std::vector<double> s) {
  std::sort(s.begin(), s.end());
  char text[96];
  std::snprintf(text, sizeof text, "%6.2f / %6.2f / %6.2f", s.front(), s[s.size() / 2], s.back());
  return text;
}

// Whole file against patch, alternating, kRuns each; prints the figures of this link.
void Compare(const char* link, const std::string& storage, const std::string& fileUrl, const std::string& patchUrl,
             const std::string& stored, const DownloadExpectation& file, const DownloadExpectation& patch) {
  std::vector<double> whole, patched;
  long peakAbove = 0, peakWholeAbove = 0;
  for (int i = 0; i < kRuns; ++i) {
    const Fetch w = Run(storage, fileUrl, {}, file, patch);
    whole.push_back(w.seconds);
    peakWholeAbove = std::max(peakWholeAbove, w.peakKb - w.beforeKb);
    const Fetch p = Run(storage, patchUrl, stored, file, patch);
    patched.push_back(p.seconds);
    peakAbove = std::max(peakAbove, p.peakKb - p.beforeKb);
  }
  std::sort(whole.begin(), whole.end());
  std::sort(patched.begin(), patched.end());
  std::printf("%-9s whole file  min/median/max %s s   peak RSS +%5.1f MiB\n", link, Spread(whole).c_str(), peakWholeAbove / 1024.0);
  std::printf("%-9s patch       min/median/max %s s   peak RSS +%5.1f MiB while applying   median %.2fx the whole file's time\n",
              link, Spread(patched).c_str(), peakAbove / 1024.0, patched[kRuns / 2] / whole[kRuns / 2]);
}

// A lesson assembly of about 4 MiB: many methods, each with a text of its own.
std::string AssemblySource(int changed) {
  std::string source = "namespace Big { public static class Lesson {\n";
  for (int i = 0; i < 15000; ++i) {
    source += "public static string M" + std::to_string(i) + "(int x) { string s = \"lesson " + std::to_string(i) +
              ": a paragraph of the lesson's text, long enough to weigh what a real page of words does.\"; ";
    source += i == changed ? "if (x > 3) s = s + \"(changed)\"; return s + (x * 7 + 1).ToString(); }\n"
                           : "return s + (x + " + std::to_string(i) + ").ToString(); }\n";
  }
  return source + "} }\n";
}

Bytes Compile(const bench::ScratchFolder& scratch, const std::string& name, int changed) {
  const std::string cs = scratch.Path(name + ".cs"), dll = scratch.Path(name + ".dll");
  std::ofstream(cs) << AssemblySource(changed);
  bench::RunProcess({QUORVEL_BENCH_MCS, "-nologo", "-target:library", "-optimize+", "-out:" + dll, cs});
  return FileUtils::ReadFileByBytesFromLocal(dll)->Release();
}

}  // namespace

// "loopback" as the only argument leaves out the link (minutes).
int main(int argc, char** argv) {
  const bool loopbackOnly = argc > 1 && std::string_view(argv[1]) == "loopback";
  bench::ScratchFolder scratch;
  fs::create_directories(scratch.Path("content"));
  fs::create_directories(scratch.Path("storage/content"));
  const std::string stored = scratch.Path("storage/stored.bin");
  WriteVersions(stored, scratch.Path("content/media.bin"));
  const double made = bench::Now();
  const Bytes patch = BinaryPatch::Create(PatchInput::File(stored), PatchInput::File(scratch.Path("content/media.bin")));
  const double makeSeconds = bench::Now() - made;
  std::ofstream(scratch.Path("content/media.patch"), std::ios::binary)
      .write(reinterpret_cast<const char*>(patch.data()), static_cast<std::streamsize>(patch.size()));
  const DownloadExpectation file{.md5 = FileUtils::GenMd5Str(scratch.Path("content/media.bin")), .size = static_cast<std::int64_t>(kFileSize)};
  const DownloadExpectation patchFile{.md5 = Crypto::ToHex(Crypto::Md5Digest(patch), true), .size = static_cast<std::int64_t>(patch.size())};
  std::printf("100 MiB file, 1%% changed in 5 places: patch %.2f MiB = %.2f%% of the file on the wire (made in %.1f s)\n",
              patch.size() / 1048576.0, 100.0 * static_cast<double>(patch.size()) / kFileSize, makeSeconds);
  {
    NginxServer nginx(scratch.Path("content"));
    Compare("loopback", scratch.Path("storage"), nginx.Url("/media.bin"), nginx.Url("/media.patch"), stored, file, patchFile);
  }
  if (loopbackOnly) {
  } else if (const std::string why = NetLink::Unavailable(); !why.empty()) {
    std::printf("good-4G   not measured: %s\n", why.c_str());
  } else {
    NetLink link(LinkProfileNamed("good-4g"));
    NginxServer nginx(scratch.Path("content"), {.netns = link.serverNamespace(), .listenAddress = NetLink::kServerAddress});
    NetLink::RunIn(link.clientNamespace(), [&] {
      Compare("good-4G", scratch.Path("storage"), nginx.Url("/media.bin"), nginx.Url("/media.patch"), stored, file, patchFile);
    });
  }

  const Bytes v1 = Compile(scratch, "v1", -1), v2 = Compile(scratch, "v2", 7000);
  const std::string key(HotFixSettings::Key()), iv(HotFixSettings::Iv());
  const Bytes plainPatch = BinaryPatch::Create(PatchInput::Memory(v1), PatchInput::Memory(v2));
  const Bytes c1 = Crypto::AesCbcEncrypt(AsBytes(key), AsBytes(iv), v1), c2 = Crypto::AesCbcEncrypt(AsBytes(key), AsBytes(iv), v2);
  const Bytes cipherPatch = BinaryPatch::Create(PatchInput::Memory(c1), PatchInput::Memory(c2));
  std::printf("assembly %.2f MiB, one method changed: patch of the plain bytes %.1f KiB = %.2f%% (of the cipher text: %.2f%%)\n",
              v2.size() / 1048576.0, plainPatch.size() / 1024.0, 100.0 * static_cast<double>(plainPatch.size()) / static_cast<double>(c2.size()),
              100.0 * static_cast<double>(cipherPatch.size()) / static_cast<double>(c2.size()));
  return 0;
}
