// A resumable download survives its process being killed at any moment: a child process downloads
// a 64 MiB file from nginx and gets SIGKILL at 20 random moments; each time it starts again and
// resumes from what its records say is on disk. Real processes and wall-clock delays are the point
// here (a kill can land inside any write), so this test sleeps between start and kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "platform/crypto.h"
#include "servers/nginx_server.h"
#include "support/temp_folder.h"

extern char** environ;

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string Md5Hex(std::string_view s) { return Crypto::ToHex(Crypto::Md5Digest(AsBytes(s)), true); }

pid_t StartChild(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

// Exit status of a child that ended on its own, -1 when it did not end within the time given.
int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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
  const std::string md5 = Md5Hex(file);
  // Slow enough that the kills land while bytes flow, fast enough for the whole run to take seconds.
  NginxServer nginx(content.path(), {.serverDirectives = "limit_rate 8m;"});
  const std::vector<std::string> argv{QUORVEL_DOWNLOAD_CHILD, storage.path(), nginx.Url("/big.bin"), md5,
                                      storage.Path("out.bin")};
  const std::string temp = storage.Path("temp/big.bin");

  std::uniform_int_distribution<int> delayMs(20, 400);
  int kills = 0, failedRuns = 0;
  while (kills < kKills && !fs::exists(storage.Path("out.bin"))) {
    const pid_t pid = StartChild(argv);
    ASSERT_GT(pid, 0);
    const int delay = delayMs(gen);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ++kills;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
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
    const pid_t pid = StartChild(argv);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(WaitForExit(pid, std::chrono::seconds(60)), 0);
  }
  EXPECT_EQ(Md5Hex(ReadAll(storage.Path("out.bin"))), md5);
  EXPECT_TRUE(!fs::exists(storage.Path("temp")) || fs::is_empty(storage.Path("temp")));
}

}  // namespace
}  // namespace quorvel
