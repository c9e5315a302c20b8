// A content update survives its process ending at any moment: killed before any one of its file
// operations, or losing power there, and killed at random moments while files travel four at a
// time. After each, a restart finds records that tell the truth (every file recorded at the server's
// checksum holds the server's bytes) and the update then converges to the server's files.
// The update runs in a child process (update_child) so that the kill is real.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "core/manager_center.h"
#include "launch/version_upgrade_manager.h"
#include "platform/fs/file_system.h"
#include "platform/http/http.h"
#include "platform/crypto/crypto.h"
#include "platform/zstd/binary_patch.h"
#include "product/quorvel_manager_constructor.h"
#include "servers/nginx_server.h"
#include "support/child_process.h"
#include "support/test_env.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

constexpr const char* kVersion = "2.2.3.4";

// The server's side of an update: files under <content>/v/, their list, and nginx serving them. A
// file with an earlier version comes with a patch from it (in chunks of 16 KiB, so applying it
// writes the result in many pieces).
struct Server {
  explicit Server(const std::map<std::string, std::string>& content, NginxOptions options = {},
                  std::map<std::string, std::string> earlierVersions = {})
      : files(content), earlier(std::move(earlierVersions)) {
    for (const auto& [name, bytes] : files) {
      fs::create_directories(fs::path(folder.Path("v/" + name)).parent_path());
      std::ofstream(folder.Path("v/" + name), std::ios::binary) << bytes;
      list.push_back({name, StringUtils::GetMd5Str(bytes), static_cast<std::int64_t>(bytes.size())});
      if (!earlier.contains(name)) continue;
      const std::string& from = earlier.at(name);
      const Bytes patch = BinaryPatch::Create(PatchInput::Memory(AsBytes(from)), PatchInput::Memory(AsBytes(bytes)),
                                              {.chunkBytes = 16 << 10, .marginBytes = 8 << 10, .level = 3});
      const std::string patchName = "Quorvel.patches/" + StringUtils::GetMd5Str(from) + ".patch";
      fs::create_directories(folder.Path("v/Quorvel.patches"));
      std::ofstream(folder.Path("v/" + patchName), std::ios::binary).write(reinterpret_cast<const char*>(patch.data()),
                                                                            static_cast<std::streamsize>(patch.size()));
      list.back().patches.push_back({StringUtils::GetMd5Str(from), patchName, static_cast<std::int64_t>(patch.size()),
                                     Crypto::ToHex(Crypto::Md5Digest(patch), true)});
    }
    std::ofstream(folder.Path("v/version.json"), std::ios::binary) << ResInfo::EncodeList(list);
    nginx.emplace(folder.path(), options);
  }
  std::vector<std::string> ChildArgs(const TestEnv& env, const std::string& mode, std::uint64_t nth = 0) const {
    std::vector<std::string> argv{QUORVEL_UPDATE_CHILD, env.storage.path(), env.packaged.path(), nginx->Url("/v/version.json"),
                                  kVersion, folder.Path("v/version.json"), mode};
    if (mode != "run") argv.push_back(std::to_string(nth));
    return argv;
  }

  std::map<std::string, std::string> files;
  std::map<std::string, std::string> earlier;  // the stored versions patches start from
  std::vector<ResInfo> list;
  TempFolder folder;
  std::optional<NginxServer> nginx;
};

class UpdateKillTest : public ::testing::Test {
 protected:
  void TearDown() override { HttpClient::Instance().CloseIdleConnections(); }

  // Before the first run: the packaged list, and an earlier update's files and records in storage.
  static void Prepare(TestEnv& env, const Server& server) {
    env.WriteConfig(R"({"version":"2.2.0"})");
    env.WriteFile(env.packaged.Path("Quorvel/Android/version.json"), "[]");
    const ResInfo& first = server.list.front();
    env.WriteFile(Folder(env) + first.name, "an earlier " + first.name);
    std::vector<ResInfo> local{{first.name, StringUtils::GetMd5Str("an earlier " + first.name), 0}};
    for (const auto& [name, bytes] : server.earlier) {
      env.WriteFile(Folder(env) + name, bytes);
      local.push_back({name, StringUtils::GetMd5Str(bytes), static_cast<std::int64_t>(bytes.size())});
    }
    env.WriteFile(Folder(env) + "version.json", ResInfo::EncodeList(local));
    env.WriteFile(Folder(env) + "serverVersion", "2.2.3.3");
  }

  static std::string Folder(const TestEnv& env) { return env.storage.Path("archive/Quorvel/2.2.0/"); }

  // An earlier run's partial download of `name`: its first half, with records that say so. The
  // update resumes it, so its next bytes are written to that partial file.
  static std::size_t PreparePartial(TestEnv& env, const Server& server, const std::string& name) {
    const std::string& bytes = server.files.at(name);
    const std::string partial = env.storage.Path("temp/" + fs::path(name).filename().string());
    env.WriteFile(partial, bytes.substr(0, bytes.size() / 2));
    env.WriteFile(partial + "DownloadedLen", std::to_string(bytes.size() / 2));
    env.WriteFile(partial + "TottleLen", StringUtils::GetMd5Str(bytes) + "\n" + std::to_string(bytes.size()));
    return bytes.size() / 2;
  }

  // A restart over the storage: what the records claim for the server's files is on disk.
  static VersionUpgradeManager& Restart(TestEnv& env, const Server& server, const std::string& when) {
    ManagerCenter::ResetForTests();
    ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
    VersionUpgradeManager& versions = *VersionUpgradeManager::Singleton();
    // A patched file is never placed half made: it is the stored version or the server's (or, after
    // a cut that kept the names, empty like any placed file whose data was not synced yet).
    const bool namesKept = when.starts_with("names");
    for (const auto& [name, bytes] : server.earlier) {
      const std::string held = env.ReadFile(Folder(env) + name);
      EXPECT_TRUE(held == bytes || held == server.files.at(name) || (namesKept && held.empty()))
          << name << " holds " << held.size() << " other bytes " << when;
    }
    for (const ResInfo& recorded : versions.resourceData().ResourceDatas().value_or(std::vector<ResInfo>{}))
      for (const ResInfo& wanted : server.list)
        if (recorded.name == wanted.name && recorded.md5 == wanted.md5) {
          EXPECT_EQ(env.ReadFile(Folder(env) + wanted.name), server.files.at(wanted.name)) << wanted.name << " " << when;
        }
    // With nothing pending the content is one version whole: the earlier one, or the server's complete.
    if (!fs::exists(Folder(env) + "pendingUpdate")) {
      const std::string version = env.ReadFile(Folder(env) + "serverVersion");
      EXPECT_TRUE(version == "2.2.3.3" || (version == kVersion && versions.GetNeedUpdate(*ContentList::Check(server.list)).empty()))
          << "serverVersion \"" << version << "\" with nothing pending, " << when;
    }
    return versions;
  }

  // The next start completes the update: every server file, the server's version, nothing pending.
  static void ExpectConverges(TestEnv& env, const Server& server, const std::string& when) {
    VersionUpgradeManager& versions = Restart(env, server, when);
    versions.SetUpdateInfo(std::vector<std::optional<UpdateData>>{UpdateData{3, 0, kVersion, "", server.nginx->Url("/v/version.json"), ""}});
    std::optional<bool> ok;
    auto onDone = [&] { ok = true; };
    auto onFailed = [&](const std::optional<std::string>& url, const DownloadError&) { ok = false, ADD_FAILURE() << url.value_or("(no url)") << " " << when; };
    if (!versions.ResumePendingUpdate(onDone, onFailed, {}))
      versions.UpdateResource(versions.GetNeedUpdate(*ContentList::Check(server.list)), kVersion, onDone, onFailed, {});
    ASSERT_TRUE(env.PumpUntil([&] { return ok.has_value(); })) << when;
    for (const auto& [name, bytes] : server.files) ASSERT_EQ(env.ReadFile(Folder(env) + name), bytes) << name << " " << when;
    EXPECT_EQ(env.ReadFile(Folder(env) + "serverVersion"), kVersion) << when;
    EXPECT_FALSE(fs::exists(Folder(env) + "pendingUpdate")) << when;
    EXPECT_TRUE(versions.GetNeedUpdate(*ContentList::Check(server.list)).empty()) << when;
  }
};

// The process ends before its nth file operation, for every n the update reaches (about a hundred
// here, each a process start and a restart: n is not sampled): killed, or with a power cut that
// drops what was not synced (names undone, or names kept and only data lost), and in the power
// modes also right after the update ends. One file resumes an earlier run's partial download, so
// the writes to a partial file are among the operations: a cut takes their unsynced bytes too.
// Another travels as a patch to the stored copy, so the writes of its result are among them too.
TEST_F(UpdateKillTest, EndingBeforeAnyFileOperationLeavesTrueRecordsAndConverges) {
  std::map<std::string, std::string> content;
  for (const char* name : {"a.txt", "lessons/one.json", "lessons/two.json", "media/clip.bin", "b.txt", "lessons/deep/three.json"})
    content[name] = std::string("content of ") + name;
  content["media/clip.bin"] = std::string(300000, 'm');
  // A page that changed in a few places travels as a patch against the stored one.
  std::string page;
  for (int i = 0; page.size() < 200000; ++i) page += "page line " + std::to_string(i * 7919 % 100003) + "\n";
  content["media/page.txt"] = page;
  std::string earlierPage = page;
  for (std::size_t at : {std::size_t{1000}, std::size_t{90000}, std::size_t{170000}}) earlierPage.replace(at, 40, std::string(40, '#'));
  const Server server(content, {}, {{"media/page.txt", earlierPage}});
  const char* modes[] = {"kill", "power", "names"};
  for (std::uint64_t m = 0; m < std::size(modes); ++m) {
    std::uint64_t reached = 0;
    for (std::uint64_t nth = 1; nth < 5000; ++nth) {
      TestEnv env;
      Prepare(env, server);
      const std::size_t partialBytes = PreparePartial(env, server, "media/clip.bin");
      ChildProcess child(server.ChildArgs(env, modes[m], nth));
      const int code = child.Wait(std::chrono::seconds(60));
      const std::string when = std::string(modes[m]) + " before operation " + std::to_string(nth);
      ASSERT_TRUE(code == 0 || code == FileSystem::kFaultExitCode) << when << ": exit " << code << "\n" << child.Stderr();
      // The partial file is never synced where it lies: a cut that keeps the names leaves it with
      // no more than before the run. (With names undone it may come back as the whole file, when
      // its data was synced after the move that the cut undid.)
      if (std::string(modes[m]) == "names" && fs::exists(env.storage.Path("temp/clip.bin")))
        EXPECT_LE(fs::file_size(env.storage.Path("temp/clip.bin")), partialBytes) << when;
      ExpectConverges(env, server, when);
      if (HasFailure()) return;
      if (code == 0) {  // the update ended before the nth operation
        reached = nth;
        break;
      }
    }
    std::cout << modes[m] << ": the update ended before operation " << reached << std::endl;
    EXPECT_GT(reached, 30u) << modes[m];  // the sweep went through a whole update
  }
}


// Killed (SIGKILL) at 20 random moments while a few hundred small files and two large ones travel
// four at a time; each run resumes what the last left. Real processes and wall-clock delays are the
// point here (a kill can land inside any write or sync), so this test sleeps between start and kill.
TEST_F(UpdateKillTest, TwentyKillsWhileFilesTravelFourAtATimeLeaveTrueRecordsAndConverge) {
  constexpr int kKills = 20;
  constexpr unsigned kSeed = 20261224;
  std::cout << "kill moments and content from seed " << kSeed << std::endl;
  std::mt19937 gen(kSeed);
  const auto randomBytes = [&](std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen());
    return bytes;
  };
  std::map<std::string, std::string> content;
  for (int i = 0; i < 300; ++i)
    content["lessons/" + std::to_string(i % 10) + "/page" + std::to_string(i) + ".json"] = randomBytes(200 + gen() % 3000);
  // Among the small ones in the list's order. Each request may send one second's worth at once
  // before nginx's rate limit holds, so the large files are sized for the twenty runs not to finish
  // them (about 1.2 s of sending each) and for the last run to take a few seconds.
  content["lessons/3/first.bin"] = randomBytes(14u << 20);
  content["lessons/6/second.bin"] = randomBytes(14u << 20);
  const Server server(content, {.serverDirectives = "limit_rate 512k;"});
  TestEnv env;
  Prepare(env, server);

  std::uniform_int_distribution<int> delayMs(20, 400);
  int kills = 0, failedRuns = 0;
  bool complete = false;
  while (kills < kKills && !complete) {
    const int delay = delayMs(gen);
    {
      ChildProcess child(server.ChildArgs(env, "run"));
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      if (child.running()) {
        child.Kill();
        ++kills;
      } else {
        const int code = child.Wait(std::chrono::milliseconds(0));
        complete = code == 0;
        if (code != 0) ++failedRuns;  // a state left by an earlier kill that the next run could not continue from
      }
    }
    Restart(env, server, "after a kill at " + std::to_string(delay) + " ms");
    ManagerCenter::ResetForTests();
    if (HasFailure()) return;
  }
  EXPECT_EQ(kills, kKills) << "the update finished before every kill landed";
  EXPECT_EQ(failedRuns, 0);
  if (!complete) {
    ChildProcess child(server.ChildArgs(env, "run"));
    ASSERT_EQ(child.Wait(std::chrono::seconds(60)), 0) << child.Stderr();
  }
  ExpectConverges(env, server, "after the last run");
}

}  // namespace
}  // namespace quorvel
