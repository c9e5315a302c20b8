// Large files go up in parts: bounded parts in flight, progress, a record that lets the next try
// send only what the store lacks, a fresh start when the store forgot the upload, and a process
// killed mid-upload that resumes and stores the exact bytes.
#include "net/cloud_upload/resumable_upload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "net/cloud_upload/qiniu_upload.h"
#include "platform/fs/file_system.h"
#include "platform/json/json.h"
#include "support/child_process.h"
#include "upload_fixture.h"
#include "util/path_utils.h"

namespace quorvel::QiNiuTools {
namespace {

using test::kAccessKey;
using test::kSecretKey;

// Drives resumable uploads against an object store on loopback and checks both what the caller
// hears and which requests the store saw. Most tests call UploadFile, which pumps frames until the
// requests settle and hands back the reply, causes and progress; injected failures leave a record
// on disk that a second call picks up. The last two tests run the upload in a child process, kill
// it or cut its power, and rerun it with the same storage folder. Requests pile up in the store's
// list until ResetStore, so a count covers the runs since then.
constexpr std::int64_t kMiB = 1024 * 1024;

class ResumableUpLoadTest : public test::UploadFixture {
 protected:
  void SetUp() override {
    UploadFixture::SetUp();
    // Starts from the settings the base SetUp has just stored, which carry the test store's host;
    // starting from the defaults would lose it.
    CloudUploadSettings settings = CloudUploadSettings::Current();
    settings.partSize = kMiB;
    settings.resumableThreshold = kMiB;
    settings.partsInFlight = 2;
    CloudUploadSettings::Set(settings);
  }

  std::string WriteFile(const std::string& name, std::size_t size, unsigned seed = 1) {
    const Bytes data = SomeBytes(size, seed);
    const std::string path = files.Path(name);
    FileSystem::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return path;
  }
  static std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  struct Outcome {
    std::optional<std::string> reply;
    std::vector<std::string> causes;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  };
  // Runs one upload to its end. Key comes before bucket, as in UpLoadFile, and both are strings,
  // so swapped arguments still compile. The callbacks share ownership of the Outcome, so one that
  // fires after Settle gave up still writes to live memory.
  Outcome UploadFile(const std::string& key, const std::string& bucket, const std::string& path,
                     std::function<void(std::int64_t)> onProgress = {}) {
    auto out = std::make_shared<Outcome>();
    QiNiuUpLoad::UpLoadFile(kAccessKey, kSecretKey, key, bucket, path,
                            [out](const std::string& reply) { out->reply = reply; },
                            [out, onProgress](std::int64_t sent, std::int64_t total) {
                              out->progress.emplace_back(sent, total);
                              if (onProgress) onProgress(sent);
                            },
                            [out](const std::string& cause) { out->causes.push_back(cause); });
    EXPECT_TRUE(Settle());
    return *out;
  }
  std::string RecordFolder() const { return env.storage.Path("cloud_upload"); }
  // Counts entries of any type in the record folder. A folder that does not exist yet sets ec and
  // gives 0 instead of throwing.
  std::size_t Records() const {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(RecordFolder(), ec); !ec && it != std::filesystem::directory_iterator(); ++it)
      ++n;
    return n;
  }

  TempFolder files;
};

TEST_F(ResumableUpLoadTest, LargeFilesGoUpInPartsWithProgress) {
  // 3 MiB + 12345 bytes makes three full parts and a short fourth, so the store should see four
  // part requests between the start and the completion.
  const std::string path = WriteFile("big.bin", 3 * kMiB + 12345);
  const Outcome out = UploadFile("videos/big.bin", "bucket-parts", path);
  ASSERT_TRUE(out.reply) << (out.causes.empty() ? "" : out.causes[0]);
  EXPECT_EQ(store.Object("bucket-parts", "videos/big.bin"), Content(path));
  EXPECT_EQ(*out.reply, R"({"hash":")" + ObjectStoreServer::Etag(Content(path)) + R"(","key":"videos/big.bin"})");

  std::vector<std::string> kinds;
  for (const auto& u : store.Uploads()) {
    kinds.push_back(u.kind);
    EXPECT_TRUE(u.authorization.starts_with(std::string("UpToken ") + kAccessKey + ":")) << u.kind;
    EXPECT_EQ(u.status, 200) << u.kind << " " << u.reply;
  }
  // Two parts may be in flight and arrive in either order, so only the kinds are compared, not the
  // part numbers.
  EXPECT_EQ(kinds, (std::vector<std::string>{"initiate", "part", "part", "part", "part", "complete"}));
  ASSERT_FALSE(out.progress.empty());
  for (std::size_t i = 1; i < out.progress.size(); ++i) EXPECT_GE(out.progress[i].first, out.progress[i - 1].first);
  EXPECT_EQ(out.progress.front().first, 0);
  EXPECT_EQ(out.progress.back(), std::make_pair(std::int64_t{3 * kMiB + 12345}, std::int64_t{3 * kMiB + 12345}));
  EXPECT_EQ(Records(), 0u) << "a finished upload leaves no record";
}

TEST_F(ResumableUpLoadTest, FilesUpToTheThresholdGoAsOneForm) {
  const std::string path = WriteFile("small.bin", kMiB);
  const Outcome out = UploadFile("small.bin", "bucket-small", path);
  ASSERT_TRUE(out.reply);
  EXPECT_EQ(store.Object("bucket-small", "small.bin"), Content(path));
  ASSERT_EQ(store.Uploads().size(), 1u);
  EXPECT_EQ(store.Uploads()[0].kind, "form");
  EXPECT_EQ(out.progress.back(), std::make_pair(kMiB, kMiB));

  const Outcome missing = UploadFile("none.bin", "bucket-small", files.Path("none.bin"));
  ASSERT_EQ(missing.causes.size(), 1u);
  EXPECT_NE(missing.causes[0].find("no file at"), std::string::npos);
}

TEST_F(ResumableUpLoadTest, AFailedPartReachesTheCallerAndTheNextTrySendsOnlyWhatIsMissing) {
  CloudUploadSettings settings = CloudUploadSettings::Current();
  // One part at a time makes the cut predictable: sent reaches 2 MiB once parts 1 and 2 are
  // stored, and the next request is part 3. With two in flight, the injected failures could hit
  // other parts.
  settings.partsInFlight = 1;
  CloudUploadSettings::Set(settings);
  const std::string path = WriteFile("cut.bin", 4 * kMiB + 7);
  // Once two parts are stored, the store fails the next part on both tries.
  const Outcome first = UploadFile("cut.bin", "bucket-resume", path, [&](std::int64_t sent) {
    if (sent == 2 * kMiB) store.FailNext(2, 503);
  });
  EXPECT_FALSE(first.reply);
  ASSERT_EQ(first.causes.size(), 1u);
  EXPECT_NE(first.causes[0].find("part 3 of cut.bin refused by " + store.Host() + " with status 503"),
            std::string::npos)
      << first.causes[0];
  EXPECT_EQ(Records(), 1u);

  // Empties the list of requests so the checks below see just the second try. The unfinished
  // upload itself outlives this, or parts 3 to 5 alone could not complete the object.
  ResetStore();
  const Outcome second = UploadFile("cut.bin", "bucket-resume", path);
  ASSERT_TRUE(second.reply) << (second.causes.empty() ? "" : second.causes[0]);
  EXPECT_EQ(store.Object("bucket-resume", "cut.bin"), Content(path));
  std::vector<int> parts;
  for (const auto& u : Kind("part")) parts.push_back(u.partNumber);
  EXPECT_EQ(parts, (std::vector<int>{3, 4, 5})) << "parts 1 and 2 were stored already";
  EXPECT_TRUE(Kind("initiate").empty()) << "the same upload goes on";
  EXPECT_EQ(second.progress.front().first, 2 * kMiB);
  EXPECT_EQ(Records(), 0u);
}

TEST_F(ResumableUpLoadTest, ARefusedStartReachesTheCallerWithoutTheSecretOrTheToken) {
  // Makes the store quote the request's token in its refusal, the case where a reply copied into a
  // cause or a log would leak it.
  store.SetEchoToken(true);
  const std::string path = WriteFile("secret.bin", 2 * kMiB);
  auto causes = std::make_shared<std::vector<std::string>>();
  const std::string wrongSecret = "wrong-secret-key-99";
  QiNiuUpLoad::UpLoadFile(kAccessKey, wrongSecret, "secret.bin", "bucket-refused", path, {}, {},
                          [causes](const std::string& cause) { causes->push_back(cause); });
  ASSERT_TRUE(Settle());
  ASSERT_EQ(causes->size(), 1u);
  EXPECT_NE((*causes)[0].find("start of the upload of secret.bin refused by " + store.Host() + " with status 401: bad token"),
            std::string::npos)
      << (*causes)[0];
  const std::string echoed = store.Uploads().at(0).reply;
  const std::size_t at = echoed.find("(token ");
  ASSERT_NE(at, std::string::npos) << echoed;
  // Takes the text between "(token " and the next ")". The prefix is 7 characters long: for
  // "(token AB)" found at 0 the bracket is at 9, giving 9 - 0 - 7 = 2 characters from index 7.
  const std::string token = echoed.substr(at + 7, echoed.find(')', at) - at - 7);
  // The third string is a 28-character piece after the token's first colon, searched for on its
  // own so that a partly masked token is caught too.
  for (const std::string& secret : {wrongSecret, token, token.substr(token.find(':') + 1, 28)}) {
    EXPECT_FALSE(env.logs.Contains(secret)) << secret;
    EXPECT_EQ((*causes)[0].find(secret), std::string::npos) << secret;
  }
}

TEST_F(ResumableUpLoadTest, AnUploadTheStoreForgotStartsOver) {
  CloudUploadSettings settings = CloudUploadSettings::Current();
  settings.partsInFlight = 1;
  CloudUploadSettings::Set(settings);
  const std::string path = WriteFile("old.bin", 3 * kMiB);
  const Outcome first = UploadFile("old.bin", "bucket-forgot", path, [&](std::int64_t sent) {
    if (sent == kMiB) store.FailNext(2, 500);
  });
  ASSERT_FALSE(first.reply);
  // The store has dropped the upload since; the record still names it.
  store.ExpireUploads();
  const Outcome second = UploadFile("old.bin", "bucket-forgot", path);
  ASSERT_TRUE(second.reply) << (second.causes.empty() ? "" : second.causes[0]);
  EXPECT_EQ(store.Object("bucket-forgot", "old.bin"), Content(path));
  // There is no ResetStore between the runs, so both starts are counted: the first try's and the
  // fresh one made after the old upload was gone.
  EXPECT_EQ(Kind("initiate").size(), 2u);
  EXPECT_EQ(Records(), 0u);
}

TEST_F(ResumableUpLoadTest, AChangedFileStartsAFreshUpload) {
  CloudUploadSettings settings = CloudUploadSettings::Current();
  settings.partsInFlight = 1;
  CloudUploadSettings::Set(settings);
  const std::string path = WriteFile("edit.bin", 3 * kMiB);
  (void)UploadFile("edit.bin", "bucket-edit", path, [&](std::int64_t sent) {
    if (sent == kMiB) store.FailNext(2, 500);
  });
  ASSERT_EQ(Records(), 1u);
  // Same path, but one byte longer and with other contents. Joining stored parts of the old file
  // with parts of the new one would build a broken object.
  WriteFile("edit.bin", 3 * kMiB + 1, 99);
  ResetStore();
  const Outcome second = UploadFile("edit.bin", "bucket-edit", path);
  ASSERT_TRUE(second.reply);
  EXPECT_EQ(store.Object("bucket-edit", "edit.bin"), Content(path));
  EXPECT_EQ(Kind("initiate").size(), 1u);
  // 3 MiB + 1 byte is four parts, the last of a single byte. All four go up, so no stored part of
  // the old file is reused.
  EXPECT_EQ(Kind("part").size(), 4u);
}

// How many parts the record in `folder` lists (0 when there is none yet).
std::size_t RecordedParts(const std::string& folder) {
  // The child may be working on its record while this reads. A missing folder, files of other
  // types and text that does not parse all lead on to the 0 at the end, and the waiting loop
  // simply polls again.
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       ++it) {
    if (it->path().extension() != ".json") continue;
    std::ifstream in(it->path());
    const auto json = JsonValue::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    if (json && json->Find("parts")) return json->Find("parts")->size();
  }
  return 0;
}

// A real process, really killed: this test waits on wall-clock time for the child's records.
TEST_F(ResumableUpLoadTest, AKilledUploadResumesAndStoresTheExactBytes) {
  constexpr int kParts = 30;
  constexpr int kInFlight = 3;
  constexpr int kKills = 3;
  const std::string path = WriteFile("video.bin", kParts * kMiB - 1000, 7);
  // This folder outlives each child, which is how the next process finds the record of the one
  // before.
  TempFolder storage;
  const std::string records = PathUtils::CombinePath(storage.path(), "cloud_upload");
  const std::vector<std::string> argv{QUORVEL_UPLOAD_CHILD, storage.path(), s_cert->certificateFile, store.Host(),
                                      kAccessKey, kSecretKey, "bucket-kill", "videos/v.bin", path,
                                      std::to_string(kMiB), std::to_string(kInFlight)};
  // Slow enough that a kill lands with parts on the wire.
  store.SetDelay(std::chrono::milliseconds(40));
  std::size_t recorded = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    ChildProcess child(argv);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for at least two parts more than at the last kill, so each run has to add progress of
    // its own. The deadline and running() keep a stuck or ended child from hanging the test.
    while (RecordedParts(records) < recorded + 2 && std::chrono::steady_clock::now() < deadline && child.running())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(child.running()) << "ended before the kill (" << child.Wait(std::chrono::seconds(1)) << "): " << child.Stderr();
    child.Kill();
    // Read again after the kill: the record on disk has to survive it and list more parts than
    // last time.
    ASSERT_GT(RecordedParts(records), recorded) << "kill " << kill;
    recorded = RecordedParts(records);
  }
  ASSERT_LT(recorded, static_cast<std::size_t>(kParts));
  store.SetDelay(std::chrono::milliseconds(0));
  ChildProcess last(argv);
  ASSERT_EQ(last.Wait(std::chrono::seconds(60)), 0) << last.Stderr();
  EXPECT_EQ(store.ObjectHash("bucket-kill", "videos/v.bin"), ObjectStoreServer::Etag(Content(path)));
  EXPECT_EQ(store.Object("bucket-kill", "videos/v.bin"), Content(path));
  EXPECT_EQ(Kind("initiate").size(), 1u) << "every run went on with the one upload";
  // Only parts that were on the wire at a kill go up twice.
  EXPECT_LE(Kind("part").size(), static_cast<std::size_t>(kParts + kKills * kInFlight));
  EXPECT_EQ(RecordedParts(records), 0u);
  // RecordedParts looks only at .json files, so this also catches a leftover of another type.
  EXPECT_TRUE(std::filesystem::is_empty(records)) << "nor a write cut short";
  EXPECT_NE(last.Stdout().find("progress " + std::to_string(kParts * kMiB - 1000)), std::string::npos);
}

// A power cut before each of a sweep of file operations: what the record had made durable is what
// the next run finds, and that run stores the exact bytes.
TEST_F(ResumableUpLoadTest, APowerCutAtAnyRecordWriteLeavesAResumableUpload) {
  constexpr int kParts = 8;
  const std::string path = WriteFile("cut.bin", kParts * kMiB - 3, 5);
  int resumed = 0, cuts = 0;
  for (const int nth : {1, 2, 3, 4, 5, 6, 8, 11, 14, 17, 20, 24, 28, 33}) {
    // Each cut gets a new folder and a new key, so no record or object from an earlier round can
    // help this one.
    TempFolder storage;
    const std::string key = "power/" + std::to_string(nth);
    std::vector<std::string> argv{QUORVEL_UPLOAD_CHILD, storage.path(), s_cert->certificateFile, store.Host(),
                                  kAccessKey, kSecretKey, "bucket-power", key, path, std::to_string(kMiB), "2"};
    ResetStore();
    std::vector<std::string> cut = argv;
    cut.insert(cut.end(), {"power", std::to_string(nth)});
    ChildProcess first(cut);
    const int code = first.Wait(std::chrono::seconds(60));
    ASSERT_TRUE(code == FileSystem::kFaultExitCode || code == 0) << nth << ": " << code << " " << first.Stderr();
    if (code == 0) continue;  // the upload needed fewer operations
    ++cuts;
    // The cut run's part requests are taken off below, so the bound is on the second run alone: at
    // most one request for each of the 8 parts.
    const std::size_t partsBefore = Kind("part").size();
    ChildProcess again(argv);
    ASSERT_EQ(again.Wait(std::chrono::seconds(60)), 0) << nth << ": " << again.Stderr();
    EXPECT_EQ(store.Object("bucket-power", key), Content(path)) << nth;
    if (Kind("initiate").size() == 1) ++resumed;
    EXPECT_LE(Kind("part").size() - partsBefore, static_cast<std::size_t>(kParts)) << nth;
  }
  EXPECT_GE(cuts, 8) << "the sweep should cut most runs";
  EXPECT_GE(resumed, 3) << "cuts after a durable record resume the same upload";
}

}  // namespace
}  // namespace quorvel::QiNiuTools
