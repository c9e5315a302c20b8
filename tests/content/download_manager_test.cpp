#include "content/download_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "content/downloader_manager_log.h"
#include "platform/crypto/crypto.h"
#include "servers/api_server.h"
#include "servers/nginx_server.h"
#include "servers/raw_server.h"
#include "support/test_env.h"
#include "support/temp_folder.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// What one HttpDownLoad call reported.
struct Result {
  std::optional<std::string> bytes;
  int failures{0};
  DownloadError error;  // the latest failure's
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  bool ended() const { return bytes || failures > 0; }
};

class DownLoadManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_content = new TempFolder();
    s_file = RandomBytes(600 * 1024 + 17, 3);  // ten fragments and a bit
    fs::create_directories(s_content->Path("res"));
    std::ofstream(s_content->Path("res/lesson.bin"), std::ios::binary) << s_file;
    std::ofstream(s_content->Path("res/tiny.bin"), std::ios::binary) << kTiny;
    s_api = new ApiServer();
    s_api->ServeFolder(s_content->path());
    s_nginx = new NginxServer(s_content->path());
  }
  static void TearDownTestSuite() {
    HttpClient::Instance().CloseIdleConnections();  // servers stop at once without idle connections
    delete s_nginx;
    delete s_api;
    delete s_content;
  }
  void SetUp() override {
    s_api->Reset();
    s_api->ServeFolder(s_content->path());
    manager = std::make_shared<DownLoadManager>();
    manager->Init(std::make_shared<DownloaderManagerLog>());
  }

  Result Download(TestEnv& env, const std::string& url, const std::string& md5, bool resume, std::int64_t size = -1) {
    Result r;
    manager->HttpDownLoad(
        url, [&](const std::string&, Bytes b) { r.bytes = std::string(b.begin(), b.end()); },
        [&](const std::string&, const DownloadError& e) { ++r.failures, r.error = e; },
        [&](std::int64_t d, std::int64_t t) { r.progress.emplace_back(d, t); }, {.md5 = md5, .size = size}, resume);
    EXPECT_TRUE(env.PumpUntil([&] { return r.ended(); }));
    return r;
  }

  // Nothing left in the temporary folder (a body handed over from memory never creates it).
  static bool TempIsEmpty(TestEnv& env) {
    const std::string temp = env.storage.Path("temp");
    return !fs::exists(temp) || fs::is_empty(temp);
  }
  static std::string TempFile(TestEnv& env, const char* suffix = "") { return env.storage.Path(std::string("temp/lesson.bin") + suffix); }

  std::shared_ptr<DownLoadManager> manager;
  static inline TempFolder* s_content = nullptr;
  static inline std::string s_file;
  static constexpr std::string_view kTiny = "a body that arrives in one batch";
  static inline ApiServer* s_api = nullptr;
  static inline NginxServer* s_nginx = nullptr;
};

TEST_F(DownLoadManagerTest, PlainDownloadLeavesNothingBehind) {
  TestEnv env;
  Result r = Download(env, s_nginx->Url("/res/lesson.bin"), StringUtils::GetMd5Str(s_file), false);
  ASSERT_TRUE(r.bytes);
  EXPECT_EQ(*r.bytes, s_file);
  EXPECT_EQ(r.failures, 0);
  ASSERT_FALSE(r.progress.empty());
  const auto size = static_cast<std::int64_t>(s_file.size());
  EXPECT_EQ(r.progress.back(), std::make_pair(size, size));
  EXPECT_TRUE(TempIsEmpty(env));
  EXPECT_TRUE(env.logs.Contains("LogDownloadStarted: " + s_nginx->Url("/res/lesson.bin")));
  EXPECT_TRUE(env.logs.Contains("LogDownloadComplete: " + s_nginx->Url("/res/lesson.bin")));
}

TEST_F(DownLoadManagerTest, ResumesACutOffDownloadFromTheBytesOnDisk) {
  TestEnv env;
  const std::string url = s_api->Url("/res/lesson.bin");
  s_api->SetFault("/res/lesson.bin", {.fault = ServerFault::CloseAfterBytes, .bytes = 200 * 1024});
  Result cut = Download(env, url, StringUtils::GetMd5Str(s_file), true);
  EXPECT_EQ(cut.failures, 1);
  EXPECT_TRUE(env.logs.Contains("LogDownloadFail: " + url));
  const auto onDisk = fs::file_size(TempFile(env));
  ASSERT_GT(onDisk, 0u);
  EXPECT_EQ(env.ReadFile(TempFile(env, "DownloadedLen")), std::to_string(onDisk));
  EXPECT_EQ(env.ReadFile(TempFile(env, "TottleLen")), StringUtils::GetMd5Str(s_file) + "\n" + std::to_string(s_file.size()));

  s_api->ClearFaults();
  s_api->ClearRecords();
  Result resumed = Download(env, url, StringUtils::GetMd5Str(s_file), true);
  ASSERT_TRUE(resumed.bytes);
  EXPECT_EQ(*resumed.bytes, s_file);
  ASSERT_EQ(s_api->Requests().size(), 1u);
  EXPECT_EQ(s_api->Requests()[0].Header("Range"), "bytes=" + std::to_string(onDisk) + "-");
  // Progress counts what was on disk, out of the whole file.
  ASSERT_FALSE(resumed.progress.empty());
  EXPECT_GE(resumed.progress.front().first, static_cast<std::int64_t>(onDisk));
  EXPECT_EQ(resumed.progress.front().second, static_cast<std::int64_t>(s_file.size()));
  EXPECT_TRUE(TempIsEmpty(env));
}

TEST_F(DownLoadManagerTest, ServersThatIgnoreOrMisstateRangeStillGiveTheFile) {
  for (ServerFault fault : {ServerFault::IgnoreRange, ServerFault::WrongContentRange}) {
    TestEnv env;
    const std::string url = s_api->Url("/res/lesson.bin");
    s_api->SetFault("/res/lesson.bin", {.fault = ServerFault::CloseAfterBytes, .bytes = 150 * 1024});
    EXPECT_EQ(Download(env, url, StringUtils::GetMd5Str(s_file), true).failures, 1);
    s_api->SetFault("/res/lesson.bin", {.fault = fault});
    Result r = Download(env, url, StringUtils::GetMd5Str(s_file), true);
    ASSERT_TRUE(r.bytes) << static_cast<int>(fault);
    EXPECT_EQ(r.bytes->size(), s_file.size());
    EXPECT_EQ(*r.bytes, s_file);
    if (fault != ServerFault::IgnoreRange) continue;
    // Started again from 0: progress never counts the dropped partial bytes, and it is reported.
    EXPECT_EQ(manager->restartCount(), 1);
    for (std::size_t i = 1; i < r.progress.size(); ++i)
      EXPECT_GE(r.progress[i].first, r.progress[i - 1].first) << "progress went back at report " << i;
  }
}

TEST_F(DownLoadManagerTest, BytesOnDiskCountsAUsablePartialFileOnly) {
  TestEnv env;
  const std::string url = s_api->Url("/res/lesson.bin");
  const std::string md5 = StringUtils::GetMd5Str(s_file);
  EXPECT_EQ(manager->BytesOnDisk(url, md5), 0);
  s_api->SetFault("/res/lesson.bin", {.fault = ServerFault::CloseAfterBytes, .bytes = 150 * 1024});
  EXPECT_EQ(Download(env, url, md5, true).failures, 1);
  s_api->ClearFaults();
  EXPECT_GT(manager->BytesOnDisk(url, md5), 0);
  EXPECT_LE(manager->BytesOnDisk(url, md5), 150 * 1024);
  EXPECT_EQ(manager->BytesOnDisk(url, "ANOTHERVERSION"), 0);
}

TEST_F(DownLoadManagerTest, AnotherChecksumStartsOverWithoutRange) {
  TestEnv env;
  const std::string url = s_api->Url("/res/lesson.bin");
  s_api->SetFault("/res/lesson.bin", {.fault = ServerFault::CloseAfterBytes, .bytes = 100 * 1024});
  EXPECT_EQ(Download(env, url, "OLDVERSION", true).failures, 1);
  s_api->ClearFaults();
  s_api->ClearRecords();
  Result r = Download(env, url, StringUtils::GetMd5Str(s_file), true);
  ASSERT_TRUE(r.bytes);
  EXPECT_EQ(*r.bytes, s_file);
  EXPECT_FALSE(s_api->Requests()[0].HasHeader("Range"));
}

TEST_F(DownLoadManagerTest, NoResumeWithoutAUsableRecord) {
  struct Case {
    const char* downloaded;  // null: no record
    bool withTotal;
  } cases[] = {{"0", true}, {"1000", false}, {nullptr, true}};
  for (const auto& c : cases) {
    TestEnv env;
    env.WriteFile(TempFile(env), s_file.substr(0, 1000));
    if (c.downloaded) env.WriteFile(TempFile(env, "DownloadedLen"), c.downloaded);
    if (c.withTotal) env.WriteFile(TempFile(env, "TottleLen"), StringUtils::GetMd5Str(s_file) + "\n" + std::to_string(s_file.size()));
    PreDownLoadInfo info;
    EXPECT_FALSE(manager->PreparePreDownLoad(TempFile(env), TempFile(env, "DownloadedLen"), TempFile(env, "TottleLen"),
                                             StringUtils::GetMd5Str(s_file), info));
    EXPECT_FALSE(fs::exists(TempFile(env)));
    EXPECT_EQ(info.preValue, 0);
  }
}

TEST_F(DownLoadManagerTest, NonResumableDownloadReplacesAnOldTemporaryFile) {
  TestEnv env;
  env.WriteFile(TempFile(env), "stale bytes from an earlier run");
  Result r = Download(env, s_nginx->Url("/res/lesson.bin"), "", false);
  ASSERT_TRUE(r.bytes);
  EXPECT_EQ(*r.bytes, s_file);
}

TEST_F(DownLoadManagerTest, NotFoundFailsOnceAndWritesNothing) {
  for (bool withFailureHandler : {true, false}) {
    TestEnv env;
    const std::string url = s_nginx->Url("/res/missing.bin");
    bool completed = false, failed = false;
    DownloadError error;
    DownLoadManager::FailHandler onFail;
    if (withFailureHandler) onFail = [&](const std::string&, const DownloadError& e) { failed = true, error = e; };
    manager->HttpDownLoad(url, [&](const std::string&, Bytes) { completed = true; }, onFail, {}, {.md5 = "ABC"}, true);
    env.PumpUntil([&] { return env.logs.Contains("LogDownloadFail: "); });
    EXPECT_EQ(env.logs.Count("LogDownloadFail: " + url), 1);
    EXPECT_EQ(failed, withFailureHandler);
    if (withFailureHandler) {
      // The handler is told why: the server's answer, with its status.
      EXPECT_EQ(error.kind, DownLoadFailure::Transfer);
      EXPECT_EQ(error.httpStatus, 404);
      EXPECT_EQ(error.cause, "download failed: HTTP status 404");
    }
    EXPECT_FALSE(completed);
    EXPECT_FALSE(fs::exists(env.storage.Path("temp/missing.bin")));
  }
}

TEST_F(DownLoadManagerTest, ACorruptFileIsNotHandedOver) {
  TestEnv env;
  Result r = Download(env, s_nginx->Url("/res/lesson.bin"), "0123456789ABCDEF0123456789ABCDEF", true);
  EXPECT_FALSE(r.bytes);
  EXPECT_EQ(r.failures, 1);
  EXPECT_TRUE(env.logs.Contains("download checksum mismatch", LogType::Error));
  EXPECT_TRUE(TempIsEmpty(env));  // nothing kept to resume from

  manager->verifyChecksum = false;  // for servers whose checksum text is something else
  Result unchecked = Download(env, s_nginx->Url("/res/lesson.bin"), "not-an-md5", true);
  ASSERT_TRUE(unchecked.bytes);
  EXPECT_EQ(*unchecked.bytes, s_file);
}

// The list's size is checked like its checksum, and an endless body stops at it instead of filling
// the disk.
TEST_F(DownLoadManagerTest, TheDeclaredSizeIsEnforced) {
  const std::int64_t size = static_cast<std::int64_t>(s_file.size());
  const std::string md5 = StringUtils::GetMd5Str(s_file);
  // Shorter or longer than declared: a body that arrives whole in one batch is compared at the end,
  // one that streams is cut off where it passes the size.
  for (std::int64_t declared : {size + 1, size - 1, std::int64_t{0}}) {
    TestEnv env;
    Result r = Download(env, s_nginx->Url("/res/lesson.bin"), md5, true, declared);
    EXPECT_FALSE(r.bytes) << declared;
    EXPECT_TRUE(env.logs.Contains("download size mismatch", LogType::Error) ||
                env.logs.Contains("download runs past the declared size", LogType::Error))
        << declared;
    EXPECT_TRUE(TempIsEmpty(env)) << declared;
  }
  {
    TestEnv env;
    Result tiny = Download(env, s_nginx->Url("/res/tiny.bin"), "", false, static_cast<std::int64_t>(kTiny.size()) + 5);
    EXPECT_FALSE(tiny.bytes);  // checked without an MD5 too
  }

  std::atomic<std::size_t> sent{0};
  RawServer endless([&](RawExchange& x) {
    if (!x.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return false;
    const std::string block(64 * 1024, 'z');
    while (sent < (std::size_t{1} << 30) && x.Write(block)) sent += block.size();
    return false;
  });
  TestEnv env;
  Result r = Download(env, endless.Url("/res/endless.bin"), "0123456789ABCDEF0123456789ABCDEF", true, 4 << 20);
  EXPECT_EQ(r.failures, 1);
  EXPECT_TRUE(env.logs.Contains("download runs past the declared size of 4194304 bytes", LogType::Error));
  EXPECT_TRUE(TempIsEmpty(env));
  endless.Stop();
  EXPECT_LT(sent.load(), std::size_t{64} << 20);  // the transfer stopped, not just the writing
  // Without a declared size (the list itself) the general limit holds.
  manager->maxUndeclaredBytes = 1 << 20;
  TestEnv listEnv;
  RawServer endlessList([](RawExchange& x) {
    if (!x.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n[")) return false;
    const std::string block(64 * 1024, ' ');
    for (int i = 0; i < 1000 && x.Write(block); ++i) {
    }
    return false;
  });
  EXPECT_EQ(Download(listEnv, endlessList.Url("/2.2.0.1/version.json"), "", false).failures, 1);
  EXPECT_TRUE(listEnv.logs.Contains("download runs past the size limit of 1048576 bytes", LogType::Error));
  EXPECT_TRUE(TempIsEmpty(listEnv));
  EXPECT_EQ(size, static_cast<std::int64_t>(Download(env, s_nginx->Url("/res/lesson.bin"), md5, true, size).bytes->size()));
}

// A Content-Range start beyond int64 is refused before it overflows (the sanitized build aborts on
// the overflow itself).
TEST_F(DownLoadManagerTest, AContentRangeBeyondInt64IsRefused) {
  TestEnv env;
  const std::string md5 = StringUtils::GetMd5Str(s_file);
  s_api->SetFault("/res/lesson.bin", {.fault = ServerFault::CloseAfterBytes, .bytes = 200 * 1024});
  ASSERT_EQ(Download(env, s_api->Url("/res/lesson.bin"), md5, true).failures, 1);
  RawServer raw([](RawExchange& x) {
    const std::string huge = "99999999999999999999999";
    return x.Write("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + huge + "-" + huge + "/" + huge +
                   "\r\nContent-Length: 4\r\n\r\nxxxx") &&
           false;
  });
  Result r = Download(env, raw.Url("/res/lesson.bin"), md5, true);
  EXPECT_EQ(r.failures, 1);
  EXPECT_TRUE(env.logs.Contains("does not start at 0 or at the bytes on disk", LogType::Error));
}

// What a process killed mid-download can leave in the temporary folder, and the resume must still
// hand over exactly the file.
TEST_F(DownLoadManagerTest, ResumesFromWhatAKilledProcessLeftBehind) {
  const std::string all = std::to_string(s_file.size());
  struct Case {
    const char* what;
    std::string onDisk;
    std::string recorded;
  } cases[] = {
      // Recorded in full but killed before the hand-over: nginx answers the Range with 416.
      {"complete on disk", s_file, all},
      // Written past the last record: the extra bytes are not trusted.
      {"bytes past the record", s_file.substr(0, 1000) + std::string(500, 'x'), "1000"},
      // A power cut kept the renamed record but not all of the file's unsynced data.
      {"a record past the bytes", s_file.substr(0, 1000), "4000"},
  };
  for (const auto& c : cases) {
    TestEnv env;
    manager = std::make_shared<DownLoadManager>();  // leftovers are swept once per manager, as per process
    manager->Init(std::make_shared<DownloaderManagerLog>());
    env.WriteFile(TempFile(env), c.onDisk);
    env.WriteFile(TempFile(env, "DownloadedLen"), c.recorded);
    env.WriteFile(TempFile(env, "TottleLen"), StringUtils::GetMd5Str(s_file) + "\n" + all);
    env.WriteFile(TempFile(env, "DownloadedLen.tmp-0123456789ab"), "12");  // a record rewrite cut short
    Result r = Download(env, s_nginx->Url("/res/lesson.bin"), StringUtils::GetMd5Str(s_file), true);
    ASSERT_TRUE(r.bytes) << c.what;
    EXPECT_EQ(*r.bytes, s_file) << c.what;
    EXPECT_TRUE(TempIsEmpty(env)) << c.what;
  }
}

// A body that arrives whole in its first batch is handed over from memory, a longer one through the
// temporary file; both are checked against the checksum and leave nothing behind.
TEST_F(DownLoadManagerTest, OneBatchOrManyTheChecksumDecides) {
  s_api->SetFault("/res/lesson.bin", {.fault = ServerFault::SlowTrickle, .bytes = 128 * 1024, .interval = std::chrono::milliseconds(1)});
  struct Case {
    std::string url;
    std::string body;
  } cases[] = {{s_nginx->Url("/res/tiny.bin"), std::string(kTiny)}, {s_api->Url("/res/lesson.bin"), s_file}};
  for (const auto& c : cases) {
    for (bool right : {true, false}) {
      TestEnv env;
      Result r = Download(env, c.url, right ? StringUtils::GetMd5Str(c.body) : StringUtils::GetMd5Str("another file"), true);
      EXPECT_EQ(r.bytes.has_value(), right) << c.url;
      if (right && r.bytes) {
        EXPECT_EQ(*r.bytes, c.body);
      }
      EXPECT_EQ(r.failures, right ? 0 : 1) << c.url;
      EXPECT_TRUE(TempIsEmpty(env)) << c.url;
    }
  }
  s_api->ClearFaults();
}

TEST_F(DownLoadManagerTest, AbortOnlyBeforeTheFirstResponse) {
  TestEnv env;
  const std::string url = s_api->Url("/res/lesson.bin");
  s_api->SetFault("/res/lesson.bin", {.fault = ServerFault::Stall, .duration = std::chrono::milliseconds(2000)});
  int failures = 0;
  manager->HttpDownLoad(url, {}, [&](const std::string&, const DownloadError&) { ++failures; }, {}, {}, false);
  EXPECT_TRUE(manager->AbortDownLoad(url));
  EXPECT_FALSE(manager->AbortDownLoad(url));
  ASSERT_TRUE(env.PumpUntil([&] { return failures > 0; }));
  EXPECT_EQ(failures, 1);

  s_api->ClearFaults();
  s_api->SetFault("/res/lesson.bin", {.fault = ServerFault::SlowTrickle, .bytes = 4096, .interval = std::chrono::milliseconds(20)});
  bool done = false;
  manager->HttpDownLoad(url, [&](const std::string&, Bytes) { done = true; },
                        [&](const std::string&, const DownloadError&) { done = true; }, {}, {}, false);
  ASSERT_TRUE(env.PumpUntil([&] { return manager->downloadingCount() == 0; }));  // first batch arrived
  EXPECT_FALSE(manager->AbortDownLoad(url));
  s_api->ClearFaults();
}

// A resumed answer that starts neither at 0 nor where the partial file ends cannot be stitched on:
// the download fails and the partial file goes.
TEST_F(DownLoadManagerTest, ARangeAnswerFromAnotherOffsetFailsAndDiscards) {
  TestEnv env;
  const std::string url = s_api->Url("/res/lesson.bin");
  s_api->SetFault("/res/lesson.bin", {.fault = ServerFault::CloseAfterBytes, .bytes = 100 * 1024});
  EXPECT_EQ(Download(env, url, StringUtils::GetMd5Str(s_file), true).failures, 1);
  ASSERT_TRUE(fs::exists(TempFile(env)));
  s_api->ClearFaults();
  manager->verifyChecksum = false;  // the offset check alone must catch it
  const std::string rest = s_file.substr(7);
  s_api->SetReply("/res/lesson.bin", {.status = 206, .body = rest, .contentType = "application/octet-stream",
                                      .headers = {{"Content-Range", "bytes 7-" + std::to_string(s_file.size() - 1) + "/" +
                                                                        std::to_string(s_file.size())}}});
  Result r = Download(env, url, StringUtils::GetMd5Str(s_file), true);
  EXPECT_EQ(r.failures, 1);
  EXPECT_FALSE(r.bytes);
  EXPECT_TRUE(TempIsEmpty(env));
}

// From 8 MiB on the digest runs on a worker thread while the body streams; a wrong file must still
// be refused there.
TEST_F(DownLoadManagerTest, ALargeCorruptFileIsNotHandedOver) {
  TestEnv env;
  const std::string large = RandomBytes(9 << 20, 21);
  std::ofstream(s_content->Path("res/large.bin"), std::ios::binary) << large;
  std::string wrong = StringUtils::GetMd5Str(large);
  wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
  Result r = Download(env, s_nginx->Url("/res/large.bin"), wrong, true);
  EXPECT_FALSE(r.bytes);
  EXPECT_EQ(r.failures, 1);
  EXPECT_TRUE(env.logs.Contains("download checksum mismatch"));
  Result right = Download(env, s_nginx->Url("/res/large.bin"), StringUtils::GetMd5Str(large), true);
  ASSERT_TRUE(right.bytes);
  EXPECT_EQ(right.bytes->size(), large.size());
}

// A file kept on disk is checked on the worker and then moved into place: from memory for a body
// that came in one batch, by renaming the temporary file for a streamed one. A file that fails a
// check, or cannot be placed, leaves the old one whole and nothing in the temporary folder.
TEST_F(DownLoadManagerTest, ToFilePlacesOnlyCheckedFilesAndKeepsTheOldOneOtherwise) {
  const std::string large = RandomBytes(9 << 20, 22);
  std::ofstream(s_content->Path("res/large-to-file.bin"), std::ios::binary) << large;
  struct Case {
    const char* file;
    const std::string* bytes;
    bool wrongMd5, wrongSha256, blockedFolder;
    bool placed;
    DownLoadFailure failure;
  };
  const std::string tiny(kTiny);
  const Case cases[] = {
      {"tiny.bin", &tiny, false, false, false, true, DownLoadFailure::Transfer},
      {"large-to-file.bin", &large, false, false, false, true, DownLoadFailure::Transfer},
      {"tiny.bin", &tiny, true, false, false, false, DownLoadFailure::Checksum},
      {"large-to-file.bin", &large, true, false, false, false, DownLoadFailure::Checksum},
      {"tiny.bin", &tiny, false, true, false, false, DownLoadFailure::Checksum},
      {"large-to-file.bin", &large, false, true, false, false, DownLoadFailure::Checksum},
      {"tiny.bin", &tiny, false, false, true, false, DownLoadFailure::Storage},
      {"large-to-file.bin", &large, false, false, true, false, DownLoadFailure::Storage},
  };
  for (const Case& c : cases) {
    TestEnv env;
    const std::string where = StringUtils::LinkText(c.file, c.wrongMd5 ? " wrong MD5" : "", c.wrongSha256 ? " wrong SHA-256" : "",
                                                    c.blockedFolder ? " folder blocked" : "");
    const std::string destination = env.storage.Path(c.blockedFolder ? "content/blocker/file.bin" : "content/file.bin");
    fs::create_directories(env.storage.Path("content"));
    std::ofstream(env.storage.Path(c.blockedFolder ? "content/blocker" : "content/file.bin")) << "old";
    std::string md5 = StringUtils::GetMd5Str(*c.bytes);
    if (c.wrongMd5) md5[0] = md5[0] == 'A' ? 'B' : 'A';
    std::string sha256 = Crypto::ToHex(Crypto::Sha256Digest(AsBytes(*c.bytes)), false);
    if (c.wrongSha256) sha256[0] = sha256[0] == 'a' ? 'b' : 'a';
    int completed = 0, failed = 0;
    DownLoadFailure failure = DownLoadFailure::Transfer;
    manager->HttpDownLoadToFile(s_nginx->Url(std::string("/res/") + c.file), destination,
                                {.md5 = md5, .size = static_cast<std::int64_t>(c.bytes->size()), .sha256 = sha256},
                                {.onComplete = [&](const std::string&) { ++completed; },
                                 .onFail =
                                     [&](const std::string&, const DownloadError& error) {
                                       ++failed;
                                       failure = error.kind;
                                     }});
    ASSERT_TRUE(env.PumpUntil([&] { return completed + failed > 0; })) << where;
    EXPECT_EQ(completed, c.placed ? 1 : 0) << where;
    if (c.placed) {
      EXPECT_EQ(env.ReadFile(destination), *c.bytes) << where;
    } else {
      EXPECT_EQ(failure, c.failure) << where;
      EXPECT_EQ(env.ReadFile(env.storage.Path(c.blockedFolder ? "content/blocker" : "content/file.bin")), "old") << where;
    }
    EXPECT_TRUE(TempIsEmpty(env)) << where;
  }
}

// A partial file past 2 GiB resumes from its bytes on disk: the records hold 64-bit lengths. Both
// files are sparse (holes read as zeros, which is also what the server's file holds there), so only
// the last MiB travels and is written.
TEST_F(DownLoadManagerTest, APartialFilePastTwoGibResumes) {
  constexpr std::int64_t kOnDisk = (std::int64_t{2} << 30) + 100;
  const std::string tail = RandomBytes(1 << 20, 31);
  const auto total = static_cast<std::int64_t>(kOnDisk + tail.size());
  {
    std::ofstream huge(s_content->Path("res/huge.bin"), std::ios::binary);
    huge.seekp(kOnDisk);
    huge << tail;
  }
  TestEnv env;
  const std::string partial = env.storage.Path("temp/huge.bin");
  env.WriteFile(partial, "");
  fs::resize_file(partial, static_cast<std::uintmax_t>(kOnDisk));
  env.WriteFile(partial + "DownloadedLen", std::to_string(kOnDisk));
  env.WriteFile(partial + "TottleLen", "HUGE-V1\n" + std::to_string(total));
  const std::string url = s_nginx->Url("/res/huge.bin");
  EXPECT_EQ(manager->BytesOnDisk(url, "HUGE-V1"), kOnDisk);

  manager->verifyChecksum = false;  // hashing 2 GiB of holes would only cost time; the size is checked
  const std::string destination = env.storage.Path("content/huge.bin");
  bool placed = false, failed = false;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  manager->HttpDownLoadToFile(url, destination, {.md5 = "HUGE-V1", .size = total},
                              {.onComplete = [&](const std::string&) { placed = true; },
                               .onFail = [&](const std::string&, const DownloadError&) { failed = true; },
                               .onProgress = [&](std::int64_t done, std::int64_t all) { progress.emplace_back(done, all); }});
  ASSERT_TRUE(env.PumpUntil([&] { return placed || failed || (!progress.empty() && progress.front().first < kOnDisk); }));
  // Continued from the bytes on disk, out of the whole file; not fetched again from 0.
  ASSERT_FALSE(progress.empty());
  EXPECT_GE(progress.front().first, kOnDisk);
  EXPECT_EQ(progress.front().second, total);
  if (progress.front().first < kOnDisk) return;  // fetching 2 GiB would prove no more
  ASSERT_TRUE(env.PumpUntil([&] { return placed || failed; }));
  ASSERT_TRUE(placed);
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(destination)), total);
  std::ifstream in(destination, std::ios::binary);
  in.seekg(kOnDisk);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), tail);
  EXPECT_TRUE(TempIsEmpty(env));
  fs::remove(s_content->Path("res/huge.bin"));
}

// The record's checksum and the caller's name the same version whatever their letter case.
TEST_F(DownLoadManagerTest, ResumeComparesTheChecksumIgnoringCase) {
  TestEnv env;
  std::string lower = StringUtils::GetMd5Str(s_file);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  env.WriteFile(TempFile(env), s_file.substr(0, 1000));
  env.WriteFile(TempFile(env, "DownloadedLen"), "1000");
  env.WriteFile(TempFile(env, "TottleLen"), lower + "\n" + std::to_string(s_file.size()));
  Result r = Download(env, s_api->Url("/res/lesson.bin"), StringUtils::GetMd5Str(s_file), true);
  ASSERT_TRUE(r.bytes);
  EXPECT_EQ(*r.bytes, s_file);
  ASSERT_EQ(s_api->Requests().size(), 1u);
  EXPECT_EQ(s_api->Requests()[0].Header("Range"), "bytes=1000-");
}

// Downloads run under a low-speed limit instead of the request time-out: a slow link that keeps
// moving finishes, one that stops fails after the window.
TEST_F(DownLoadManagerTest, ASlowButMovingDownloadOutlivesTheRequestTimeOut) {
  TestEnv env;
  const std::string slow = RandomBytes(1200, 9);
  std::ofstream(s_content->Path("res/slow.bin"), std::ios::binary) << slow;
  HttpClient::Instance().SetRequestTimeout(std::chrono::milliseconds(300));
  s_api->SetFault("/res/slow.bin", {.fault = ServerFault::SlowTrickle, .bytes = 200, .interval = std::chrono::milliseconds(150)});
  Result r = Download(env, s_api->Url("/res/slow.bin"), StringUtils::GetMd5Str(slow), true);
  ASSERT_TRUE(r.bytes);
  EXPECT_EQ(*r.bytes, slow);
}

TEST_F(DownLoadManagerTest, AStalledDownloadFailsAfterTheLowSpeedWindow) {
  TestEnv env;
  manager->lowSpeedTime = std::chrono::seconds(1);
  s_api->SetFault("/res/tiny.bin", {.fault = ServerFault::Stall, .duration = std::chrono::milliseconds(60000)});
  Result r = Download(env, s_api->Url("/res/tiny.bin"), "", false);
  EXPECT_EQ(r.failures, 1);
  EXPECT_FALSE(r.bytes);
}

}  // namespace
}  // namespace quorvel
