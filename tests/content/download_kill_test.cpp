// A resumable download survives its process being killed at any moment: a child process downloads
// a 64 MiB file from nginx and gets SIGKILL at 20 random moments; each time it starts again and
// resumes from what its records say is on disk. Real processes and wall-clock delays are the point
// here (a kill can land inside any write), so this test sleeps between start and kill.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "platform/crypto/crypto.h"
#include "servers/nginx_server.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DownloadKillTest, ResumesAfterTwentyKillsWithTheExactBytes) {
  constexpr std::size_t kSize = 64u << 20;
  constexpr int kKills = 20;
  constexpr unsigned kSeed = 20240611;
  std::cout << "kill moments from seed " << kSeed << std::endl;
  std::mt19937 gen(kSeed);

  TempFolder content, storage;
  std::string file(kSize, '\0');
  for (std::size_t i = 0; i < kSize; i += 4) {
    const std::uint32_t v = gen();
    std::memcpy(file.data() + i, &v, 4);
  }
  std::ofstream(content.Path("big.bin"), std::ios::binary) << file;
  const std::string md5 = StringUtils::GetMd5Str(file);
  // Slow enough that the kills land while bytes flow, fast enough for the whole run to take seconds.
  NginxServer nginx(content.path(), {.serverDirectives = "limit_rate 8m;"});
  const std::vector<std::string> argv{QUORVEL_DOWNLOAD_CHILD, storage.path(), nginx.Url("/big.bin"), md5,
                                      storage.Path("out.bin")};
  const std::string temp = storage.Path("temp/big.bin");

  std::uniform_int_distribution<int> delayMs(20, 400);
  int kills = 0, failedRuns = 0;
  while (kills < kKills && !fs::exists(storage.Path("out.bin"))) {
    ChildProcess child(argv);
    const int delay = delayMs(gen);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (child.running()) {
      child.Kill();
      ++kills;
    } else if (child.Wait(std::chrono::milliseconds(0)) != 0) {
      ++failedRuns;  // a state left by an earlier kill that the next run could not continue from
    }
    // What the records claim must be on disk, and be the file's first bytes.
    if (fs::exists(temp) && fs::exists(temp + "DownloadedLen")) {
      const std::string recorded = ReadAll(temp + "DownloadedLen");
      const std::size_t claimed = recorded.empty() ? 0 : std::stoul(recorded);
      const std::string partial = ReadAll(temp);
      ASSERT_LE(claimed, partial.size()) << "after a kill at " << delay << " ms";
      ASSERT_EQ(std::memcmp(partial.data(), file.data(), claimed), 0) << "after a kill at " << delay << " ms";
    }
  }
  EXPECT_EQ(kills, kKills) << "the download finished before every kill landed";
  EXPECT_EQ(failedRuns, 0);

  if (!fs::exists(storage.Path("out.bin"))) {
    ChildProcess child(argv);
    ASSERT_EQ(child.Wait(std::chrono::seconds(60)), 0) << child.Stderr();
  }
  EXPECT_EQ(StringUtils::GetMd5Str(ReadAll(storage.Path("out.bin"))), md5);
  EXPECT_TRUE(!fs::exists(storage.Path("temp")) || fs::is_empty(storage.Path("temp")));
}

}  // namespace
}  // namespace quorvel
