/*
 * Exercises the content update of VersionUpgradeManager against local HTTP servers and a temporary
 * storage tree. Tests that run an update follow one path: Start writes config and packaged list
 * and brings up the registry, SetUpdateInfo supplies the offered update, GetNeedUpdate compares a
 * checked server list with the local records, and UpdateResource downloads the difference. Results
 * arrive through callbacks, so tests pump the environment until one fires and then read the files
 * under archive/Quorvel/2.2.0. The servers and their content folder are shared by the whole suite,
 * while each test builds its own TestEnv, which must exist before Start.
 */
#include "launch/version_upgrade_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "content/download_manager.h"
#include "launch/content_signature.h"
#include "platform/crypto/crypto.h"
#include "platform/zstd/binary_patch.h"
#include "core/manager_center.h"
#include "product/quorvel_manager_constructor.h"
#include "core/game_config.h"
#include "engine/device_facts.h"
#include "platform/fs/file_system.h"
#include "engine/services/prefs_store.h"
#include "servers/api_server.h"
#include "servers/nginx_server.h"
#include "support/test_env.h"
#include "util/string_utils.h"
#include "engine/services/engine_services.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

// Dereferences the result without looking at it, so the list must be one that Check accepts. Tests
// of refused lists call ContentList::Check directly.
ContentList Checked(std::vector<ResInfo> list) { return *ContentList::Check(std::move(list)); }

// Two servers offer the same temporary folder: nginx for plain downloads, the API server where a
// test needs set replies, faults or a record of the requests. Tests that write extra files use a
// subfolder of their own, because the folder outlives the single test.
class VersionUpgradeManagerTest : public ::testing::Test {
 protected:
  // The folder has to exist before nginx is given its path. The files lie under v3/, but their
  // text holds only the name without that prefix, which is what Entry computes its digest and size
  // from.
  static void SetUpTestSuite() {
    s_api = new ApiServer();
    s_content = new TempFolder();
    for (const char* name : {"one.txt", "dir/two.txt", "three.txt"}) {
      fs::create_directories(fs::path(s_content->Path(std::string("v3/") + name)).parent_path());
      std::ofstream(s_content->Path(std::string("v3/") + name)) << "content of " << name;
    }
    s_nginx = new NginxServer(s_content->path());
  }
  static void TearDownTestSuite() {
    HttpClient::Instance().CloseIdleConnections();  // servers stop at once without idle connections
    // Deleted before the folder it serves, the reverse of the order of creation.
    delete s_nginx;
    delete s_content;
    delete s_api;
  }
  // The server lives as long as the suite, and several tests compare exact request counts, so
  // requests from an earlier test must not carry over.
  void SetUp() override { s_api->Reset(); }

  // Starts the registry against the API server with the given packaged version list.
  VersionUpgradeManager& Start(TestEnv& env, const std::string& localList = "[]") {
    // Config and packaged list are written before Init, so that they are in place when the
    // managers come up. The configured 2.2.0 is also the folder name under archive/Quorvel that
    // the tests read from.
    env.WriteConfig(R"({"version":"2.2.0","apiUrl":")" + s_api->Url("") + R"("})");
    env.WriteFile(env.packaged.Path("Quorvel/Android/version.json"), localList);
    ManagerCenter::Singleton().Init("Quorvel", false, ApplicationManagerConstructors());
    return *VersionUpgradeManager::Singleton();
  }

  // Turns the callback into a return value by pumping until it fires. If it never does, the result
  // is an empty optional, which equals neither true nor false, so a comparison in the caller fails
  // as well.
  static std::optional<bool> Ask(TestEnv& env, VersionUpgradeManager& versions) {
    std::optional<bool> answer;
    versions.ReqUpdateInfo([&](bool need) { answer = need; });
    EXPECT_TRUE(env.PumpUntil([&] { return answer.has_value(); }));
    return answer;
  }

  // Describes a file as the server list would, from the same text the servers hold. For one.txt
  // the body is "content of one.txt", so the size is 18 and the MD5 is that of those 18 bytes.
  static ResInfo Entry(const std::string& name) {
    const std::string body = "content of " + name;
    return {name, StringUtils::GetMd5Str(body), static_cast<std::int64_t>(body.size())};
  }

  // Files holding "content of <name>" under <folder>/ of the API server, offered as the update's content.
  static std::vector<ResInfo> OfferFromApi(VersionUpgradeManager& versions, const std::string& folder,
                                           const std::vector<std::string>& names) {
    // The API server is used here because it can stall or refuse single paths and counts requests,
    // which the tests calling this helper depend on.
    s_api->ServeFolder(s_content->path());
    // No version.json is written to the folder. The address only tells the manager where the files
    // lie: its last part is replaced by the entry's name, so f2.txt under folder p is fetched from
    // /p/f2.txt.
    versions.SetUpdateInfo(
        std::vector<std::optional<UpdateData>>{UpdateData{3, 0, "2.2.3.4", "", s_api->Url("/" + folder + "/version.json"), ""}});
    std::vector<ResInfo> server;
    for (const std::string& name : names) {
      const std::string path = s_content->Path(folder + "/" + name);
      fs::create_directories(fs::path(path).parent_path());
      std::ofstream(path) << "content of " << name;
      server.push_back(Entry(name));
    }
    return server;
  }

  static inline ApiServer* s_api = nullptr;
  static inline TempFolder* s_content = nullptr;
  static inline NginxServer* s_nginx = nullptr;
};

// The query carries the version as configured, 2.2.0, while the body carries it with four parts,
// 2.2.0.0. The body is compared as one string, so a change in key order fails the test too. No
// prefs are stored here, hence no mobile key.
TEST_F(VersionUpgradeManagerTest, RequestCarriesTheFixedQueryAndOrderedBody) {
  TestEnv env;
  VersionUpgradeManager& versions = Start(env);
  s_api->SetReply("/student/version/check", {.body = R"({"code":0,"data":[]})"});
  EXPECT_EQ(Ask(env, versions), false);
  const auto requests = s_api->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/student/version/check?version=2.2.0&platform=u3d&system=android");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].body, R"({"platform":1,"device":")" + DeviceFacts::Local().model() + R"(","version":"2.2.0.0"})");
}

TEST_F(VersionUpgradeManagerTest, MobileOnlyWithBothPrefsValues) {
  // The account is found in two steps: lastUserId from the system prefs names the user prefs
  // entry, and the account is read from there. The id may be a string or a number, as the first
  // two rows show. A missing or empty id, an empty account, text that is not JSON, or JSON that is
  // not an object leaves the mobile out and does not fail the request.
  struct Case {
    const char* system;  // null: not stored
    const char* user;
    bool mobile;
  } cases[] = {
      {R"({"lastUserId":"42"})", R"({"account":"13800138000"})", true},
      {R"({"lastUserId":42})", R"({"account":"13800138000"})", true},
      {nullptr, R"({"account":"13800138000"})", false},
      {R"({"lastUserId":""})", R"({"account":"13800138000"})", false},
      {R"({"lastUserId":"42"})", R"({"account":""})", false},
      {R"({"lastUserId":"42"})", "not json", false},
      {"[]", R"({"account":"13800138000"})", false},
  };
  for (const auto& c : cases) {
    // A new environment for each row, since the row without system prefs would otherwise find
    // those stored by the rows before it.
    TestEnv env;
    VersionUpgradeManager& versions = Start(env);
    if (c.system) {
      ASSERT_TRUE(EngineServices::Prefs().SetString("Quorvel.SystemPrefs", c.system));
    }
    // Stored under 42 in each row, even where the system prefs give no id. Those rows therefore
    // prove that the account is not used unless lastUserId leads to it.
    ASSERT_TRUE(EngineServices::Prefs().SetString("Quorvel.UserPrefs42", c.user));
    const std::string body = versions.BuildRequestBody();
    // The mobile key must come first, ahead of platform, and not merely be present.
    EXPECT_EQ(body.starts_with(R"({"mobile":"13800138000","platform":1,)"), c.mobile) << body;
    if (!c.mobile) {
      EXPECT_TRUE(body.starts_with(R"({"platform":1,)")) << body;
    }
  }
}

TEST_F(VersionUpgradeManagerTest, RepliesAndPicking) {
  TestEnv env;
  VersionUpgradeManager& versions = Start(env);
  const std::string path = "/student/version/check";
  // Queued replies are used up one per request, so the four Ask calls below meet them in this
  // order. The first list mixes a null element, a content entry for 2.3, one for 2.2, and two
  // release entries, to show that the null does no harm and that picking goes past entries that do
  // not fit.
  s_api->QueueReply(path, {.body = R"({"code":0,"data":[null,{"updateType":3,"version":"2.3.1.0","resourceUrl":"x"},)"
                                    R"({"updateType":3,"version":"2.2.3.4","resourceUrl":"http://h/v3/version.json"},)"
                                    R"({"updateType":2,"launchType":0,"setupUrl":"s2"},{"updateType":1,"setupUrl":"s1"}]})"});
  s_api->QueueReply(path, {.body = R"({"code":0,"data":[]})"});
  s_api->QueueReply(path, {.body = "not json"});
  s_api->QueueReply(path, {.status = 500});
  EXPECT_EQ(Ask(env, versions), true);
  EXPECT_EQ(Ask(env, versions), false);  // empty data keeps the earlier entries
  // A body that is not JSON and a status of 500 both still answer the callback with false. The
  // picks below also show that neither drops the entries of the first reply.
  EXPECT_EQ(Ask(env, versions), false);
  EXPECT_EQ(Ask(env, versions), false);

  const UpdateData* content = versions.GetUpdate(true);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->version, "2.2.3.4");  // 2.3.1.0 is another main version
  // HaveNewVersion is false after the content pick and true after the release pick below, with no
  // request in between. It depends on the latest GetUpdate call, so these checks cannot be
  // reordered.
  EXPECT_FALSE(versions.HaveNewVersion());
  const UpdateData* release = versions.GetUpdate(false);
  ASSERT_NE(release, nullptr);
  EXPECT_EQ(release->setupUrl, "s2");
  EXPECT_TRUE(versions.HaveNewVersion());
}

TEST_F(VersionUpgradeManagerTest, DownloadsTheQueueFromTheListsFolderAndRecordsEachFile) {
  TestEnv env;
  // The packaged record of one.txt has another MD5 and size than the server's, so the file counts
  // as outdated, while the other two are not recorded. All three must be queued.
  VersionUpgradeManager& versions = Start(env, R"([{"name":"one.txt","md5":"old","size":1}])");
  versions.SetUpdateInfo(std::vector<std::optional<UpdateData>>{UpdateData{3, 0, "2.2.3.4", "", s_nginx->Url("/v3/version.json"), ""}});
  const std::vector<ResInfo> server{Entry("one.txt"), Entry("dir/two.txt"), Entry("three.txt")};
  bool succeeded = false;
  std::vector<float> progress;
  versions.UpdateResource(versions.GetNeedUpdate(Checked(server)), "2.2.3.4", [&] { succeeded = true; },
                          [&](const std::optional<std::string>& url, const DownloadError&) { ADD_FAILURE() << url.value_or("(none)"); },
                          [&](float p) { progress.push_back(p); });
  ASSERT_TRUE(env.PumpUntil([&] { return succeeded; }));
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  EXPECT_EQ(env.ReadFile(folder + "dir/two.txt"), "content of dir/two.txt");
  EXPECT_EQ(env.ReadFile(folder + "serverVersion"), "2.2.3.4");
  auto local = ResInfo::DecodeList(env.ReadFile(folder + "version.json"));
  ASSERT_TRUE(local);
  // Three records, not four: the outdated record of one.txt is replaced where it stands, which is
  // why index 0 can be checked although downloads may finish in another order.
  EXPECT_EQ(local->size(), 3u);
  EXPECT_EQ((*local)[0].md5, Entry("one.txt").md5);
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  // Progress must never step back while files finish side by side, and its last report must be the
  // full 1.0.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// A file travels as its patch only when the patch applies to the stored copy: the local list
// records the copy at the patch's source and the copy still has the recorded size; a decrypted patch
// only for the hot-fix cipher's files; in a signed list only with its own SHA-256. The prompt's
// size and the fetch follow the same choice, and the file ends as the server's either way.
TEST_F(VersionUpgradeManagerTest, AFileTravelsAsItsPatchOnlyWhenThePatchAppliesToTheStoredCopy) {
  std::string earlier, page;
  for (int i = 0; i < 4000; ++i) earlier += "line " + std::to_string(i) + " of the page\n";
  // Thirty bytes at offset 20000 are overwritten by thirty others, so both versions are 86890
  // bytes long. Size alone cannot tell them apart; only the digest can.
  page = std::string(earlier).replace(20000, 30, std::string(30, '*'));
  const Bytes patch = BinaryPatch::Create(PatchInput::Memory(AsBytes(earlier)), PatchInput::Memory(AsBytes(page)));
  // The defaults describe a patch that applies. Each further row changes one condition, except the
  // last, which combines a signed list with a patch lacking its SHA-256.
  struct Case {
    const char* what;
    bool patched;
    std::string recordedMd5 = {};  // empty: the earlier version's
    std::string storedExtra = {};  // bytes the stored copy has beyond the earlier version
    bool decrypted = false;
    bool signedList = false;
    bool patchSha256 = true;
  };
  const Case cases[] = {
      {.what = "applies", .patched = true},
      {.what = "recorded at another version", .patched = false, .recordedMd5 = std::string(32, 'a')},
      {.what = "stored copy of another size", .patched = false, .storedExtra = "x"},
      {.what = "decrypted, on a file the cipher does not encrypt", .patched = false, .decrypted = true},
      {.what = "signed, the patch with its SHA-256", .patched = true, .signedList = true},
      {.what = "signed, the patch without one", .patched = false, .signedList = true, .patchSha256 = false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // dp0, dp1 and so on: the content folder is shared, so each row gets its own paths.
    const std::string folder = "dp" + std::to_string(n++);
    TestEnv env;
    VersionUpgradeManager& versions =
        Start(env, ResInfo::EncodeList({{"page.txt", c.recordedMd5.empty() ? StringUtils::GetMd5Str(earlier) : c.recordedMd5,
                                         static_cast<std::int64_t>(earlier.size())}}));
    // With storedExtra the copy is 86891 bytes against the 86890 recorded. The record still names
    // the patch's source, so only the size comparison can rule the patch out in that row.
    env.WriteFile(env.storage.Path("archive/Quorvel/2.2.0/page.txt"), earlier + c.storedExtra);
    // Drops the requests of the previous row, because the list of fetched paths below must hold
    // this row's alone.
    s_api->Reset();
    s_api->ServeFolder(s_content->path());
    env.WriteFile(s_content->Path(folder + "/page.txt"), page);
    env.WriteFile(s_content->Path(folder + "/Quorvel.patches/p.patch"), std::string(patch.begin(), patch.end()));
    versions.SetUpdateInfo(std::vector<std::optional<UpdateData>>{UpdateData{3, 0, "2.2.3.4", "", s_api->Url("/" + folder + "/version.json"), ""}});
    ResInfo entry{"page.txt", StringUtils::GetMd5Str(page), static_cast<std::int64_t>(page.size()), ContentSignature::Sha256Hex(AsBytes(page))};
    // The patch names the MD5 of the version it starts from, and its path is relative to the
    // folder of the list, like an entry's name.
    entry.patches.push_back({StringUtils::GetMd5Str(earlier), "Quorvel.patches/p.patch", static_cast<std::int64_t>(patch.size()),
                             Crypto::ToHex(Crypto::Md5Digest(patch), true), c.patchSha256 ? ContentSignature::Sha256Hex(patch) : "", c.decrypted});
    // The key is held outside the manager, so it outlasts this row's environment and has to be
    // taken away again before the next row. That is why the wait below uses EXPECT: an ASSERT
    // would return early and leave the key set for later tests.
    if (c.signedList) ContentSignature::SetPublicKeyForTests(Bytes(32, 7));
    const ContentList queue = versions.GetNeedUpdate(Checked({entry}));
    EXPECT_EQ(versions.SizeToFetch(queue).total, c.patched ? entry.patches[0].size : entry.size);
    bool succeeded = false;
    versions.UpdateResource(queue, "2.2.3.4", [&] { succeeded = true; },
                            [&](const std::optional<std::string>& url, const DownloadError& e) { ADD_FAILURE() << url.value_or("") << e.cause; }, {});
    EXPECT_TRUE(env.PumpUntil([&] { return succeeded; }));
    ContentSignature::SetPublicKeyForTests(std::nullopt);
    std::vector<std::string> fetched;
    for (const RecordedRequest& r : s_api->Requests()) fetched.push_back(r.path);
    // Comparing the complete list shows that exactly one request was made: no full file after a
    // patch, no tried patch before a full file, and no request for version.json.
    EXPECT_EQ(fetched, std::vector<std::string>{c.patched ? "/" + folder + "/Quorvel.patches/p.patch" : "/" + folder + "/page.txt"});
    EXPECT_EQ(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/page.txt")), page);
  }
}

TEST_F(VersionUpgradeManagerTest, AFailingFileStopsTheQueueAfterRecordingTheOnesBefore) {
  TestEnv env;
  VersionUpgradeManager& versions = Start(env);
  versions.SetUpdateInfo(std::vector<std::optional<UpdateData>>{UpdateData{3, 0, "2.2.3.4", "", s_nginx->Url("/v3/version.json"), ""}});
  // missing.txt is not in the served folder, so the second of three downloads fails.
  const std::vector<ResInfo> server{Entry("one.txt"), {"missing.txt", "00", 3}, Entry("three.txt")};
  std::optional<std::string> failedUrl;
  versions.maxParallelDownloads = 1;  // strict queue order: the third is never asked for
  versions.UpdateResource(versions.GetNeedUpdate(Checked(server)), "2.2.3.4", [] { ADD_FAILURE(); },
                          [&](const std::optional<std::string>& url, const DownloadError&) { failedUrl = url.value_or("(none)"); }, {});
  ASSERT_TRUE(env.PumpUntil([&] { return failedUrl.has_value(); }));
  EXPECT_EQ(*failedUrl, s_nginx->Url("/v3/missing.txt"));
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  EXPECT_TRUE(fs::exists(folder + "one.txt"));
  EXPECT_FALSE(fs::exists(folder + "three.txt"));
  // Only one.txt is recorded, so a later attempt need not fetch it again. serverVersion is absent
  // because it stands for a completed update, and this one stopped halfway.
  EXPECT_EQ(ResInfo::DecodeList(env.ReadFile(folder + "version.json"))->size(), 1u);
  EXPECT_FALSE(fs::exists(folder + "serverVersion"));
}

TEST_F(VersionUpgradeManagerTest, NamesLeavingTheContentFolderAreRefused) {
  // Refused are parent steps that climb out of the folder, absolute paths, drive prefixes,
  // backslashes, and empty parts, which covers the empty name and a trailing slash.
  for (const char* name : {"../evil.txt", "a/../../evil.txt", "/etc/evil", "C:evil", "a\\b", "a//b", "", "a/"})
    EXPECT_FALSE(ContentList::IsSafeEntryName(name)) << name;
  // Dots are judged per path part: "..a" and "a..b" are ordinary names, and only a part that is
  // exactly ".." climbs.
  for (const char* name : {"a.txt", "dir/sub/b.png", "..a", "a..b/c"}) EXPECT_TRUE(ContentList::IsSafeEntryName(name)) << name;

  // Such a name cannot reach the update: its whole list is refused where it is checked.
  TestEnv env;
  // The valid one.txt does not save the list. One bad name refuses it as a whole, so no partial
  // update can start from it.
  EXPECT_FALSE(ContentList::Check({Entry("one.txt"), {"../../escape.txt", "00", 1}}));
  EXPECT_TRUE(env.logs.Contains("refused a resource list whose entry name leaves the content folder: ../../escape.txt", LogType::Error));
  EXPECT_EQ(s_api->RequestCount(), 0u);
}

TEST_F(VersionUpgradeManagerTest, NoContentEntryFailsWithoutAUrl) {
  TestEnv env;
  VersionUpgradeManager& versions = Start(env);
  int failures = 0;
  // Starts with a value so that a callback passing no address can be told from one that left the
  // variable untouched.
  std::optional<std::string> url = "unset";
  versions.UpdateResource(Checked({Entry("one.txt")}), "2.2.3.4", {},
                          [&](const std::optional<std::string>& u, const DownloadError&) { ++failures, url = u; }, {});
  // Checked without pumping: with no content entry set, the failure is reported before
  // UpdateResource returns.
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(url);
  versions.UpdateResource(std::nullopt, "2.2.3.4", {}, [&](const std::optional<std::string>&, const DownloadError&) { ++failures; }, {});
  EXPECT_EQ(failures, 1);  // an absent queue calls nothing
}

// Files travel four at a time; the first failure lets the ones in flight finish and be recorded,
// starts no more, and then reports the failed file.
TEST_F(VersionUpgradeManagerTest, FourFilesTravelAtOnceAndAFailureEndsTheRunAfterThem) {
  TestEnv env;
  VersionUpgradeManager& versions = Start(env);
  std::vector<ResInfo> server = OfferFromApi(versions, "p", {"f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt", "f6.txt"});
  // The stall keeps f1, f3 and f4 in flight while f2 is refused, so the failure arrives with three
  // downloads still open. Without it they might finish first and free slots for f5 and f6.
  for (const ResInfo& entry : server)
    if (entry.name != "f2.txt") s_api->SetFault("/p/" + entry.name, {.fault = ServerFault::Stall, .duration = std::chrono::milliseconds(300)});
  s_api->SetFault("/p/f2.txt", {.fault = ServerFault::NotFound});  // f2 fails at once
  std::optional<std::string> failedUrl;
  versions.UpdateResource(versions.GetNeedUpdate(Checked(server)), "2.2.3.4", [] { ADD_FAILURE(); },
                          [&](const std::optional<std::string>& url, const DownloadError&) { failedUrl = url.value_or("(none)"); }, {});
  ASSERT_TRUE(env.PumpUntil([&] { return s_api->RequestCount() >= 4; }));
  ASSERT_TRUE(env.PumpUntil([&] { return failedUrl.has_value(); }));
  EXPECT_EQ(*failedUrl, s_api->Url("/p/f2.txt"));
  EXPECT_EQ(s_api->RequestCount(), 4u);  // f5 and f6 were never asked for
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  auto local = ResInfo::DecodeList(env.ReadFile(folder + "version.json"));
  ASSERT_TRUE(local);
  std::vector<std::string> recorded;
  for (const ResInfo& r : *local) recorded.push_back(r.name);
  // Records follow the order in which downloads finish, which the test does not fix, so the names
  // are sorted before comparing.
  std::sort(recorded.begin(), recorded.end());
  EXPECT_EQ(recorded, (std::vector<std::string>{"f1.txt", "f3.txt", "f4.txt"}));
  for (const char* name : {"f1.txt", "f3.txt", "f4.txt"}) EXPECT_EQ(env.ReadFile(folder + name), std::string("content of ") + name);
  EXPECT_FALSE(fs::exists(folder + "version.journal"));  // folded when the run stopped
}

// Files whose temporary names clash ("a/clip.bin", "b/clip.bin") go one after the other, but the
// files queued behind them do not wait for that.
TEST_F(VersionUpgradeManagerTest, FilesSharingATemporaryNameDoNotHoldUpTheQueue) {
  TestEnv env;
  VersionUpgradeManager& versions = Start(env);
  const std::vector<ResInfo> server = OfferFromApi(versions, "q", {"a/clip.bin", "b/clip.bin", "c.txt", "d.txt"});
  // The stall must outlast the downloads of c.txt and d.txt, since the checks below need the first
  // clip to be still under way when both have landed.
  s_api->SetFault("/q/a/clip.bin", {.fault = ServerFault::Stall, .duration = std::chrono::milliseconds(1500)});
  bool succeeded = false;
  versions.UpdateResource(versions.GetNeedUpdate(Checked(server)), "2.2.3.4", [&] { succeeded = true; },
                          [&](const std::optional<std::string>& url, const DownloadError&) { ADD_FAILURE() << url.value_or("(none)"); }, {});
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  ASSERT_TRUE(env.PumpUntil([&] { return fs::exists(folder + "c.txt") && fs::exists(folder + "d.txt"); }));
  EXPECT_FALSE(fs::exists(folder + "a/clip.bin"));  // still stalled
  EXPECT_FALSE(fs::exists(folder + "b/clip.bin"));  // waits for it
  ASSERT_TRUE(env.PumpUntil([&] { return succeeded; }));
  for (const ResInfo& entry : server) EXPECT_EQ(env.ReadFile(folder + entry.name), "content of " + entry.name);
}

// A failing disk at each step of a content update in turn: the nth write, sync or rename fails
// once. After every such failure a restart finds records that tell the truth about the files on
// disk (no file recorded at a version it does not hold), and the next attempt converges.
TEST_F(VersionUpgradeManagerTest, AFaultAtAnyFileOperationLeavesTrueRecordsAndTheUpdateConverges) {
  const std::vector<ResInfo> server{Entry("one.txt"), Entry("dir/two.txt"), Entry("three.txt")};
  const UpdateData content{3, 0, "2.2.3.4", "", s_nginx->Url("/v3/version.json"), ""};
  // Each round uses a fresh environment and moves the fault one operation further. If a clean
  // update makes 12 operations, rounds 1 to 12 each break one, and round 13 finds the fault unused
  // and ends the loop. 200 is only an upper bound.
  for (std::uint64_t nth = 1; nth < 200; ++nth) {
    TestEnv env;
    const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
    // A pointer, not a reference, because the restart below replaces the manager.
    VersionUpgradeManager* versions = &Start(env);
    versions->SetUpdateInfo(std::vector<std::optional<UpdateData>>{content});
    std::optional<bool> ok;
    // Armed after Start, so the operations of start-up are not counted and the numbering begins
    // with the update itself.
    FileSystem::InjectFault(nth);
    versions->UpdateResource(versions->GetNeedUpdate(Checked(server)), "2.2.3.4", [&] { ok = true; },
                             [&](const std::optional<std::string>&, const DownloadError&) { ok = false; }, {});
    ASSERT_TRUE(env.PumpUntil([&] { return ok.has_value(); })) << nth;
    // Disarms the fault and yields the number of operations made. This has to come before the
    // restart, whose own file operations would otherwise be counted or hit.
    const std::uint64_t made = FileSystem::InjectFault(0);

    ManagerCenter::ResetForTests();  // a restart over the same storage
    versions = &Start(env);
    for (const ResInfo& recorded : versions->resourceData().ResourceDatas().value_or(std::vector<ResInfo>{}))
      for (const ResInfo& wanted : server) {
        // A record still at an older version, or none at all, is allowed after a fault. Only a
        // record that claims the server's version must be matched by the file's text.
        if (recorded.name == wanted.name && recorded.md5 == wanted.md5) {
          EXPECT_EQ(env.ReadFile(folder + wanted.name), "content of " + wanted.name) << "fault " << nth;
        }
      }
    if (made < nth) {  // the fault never came: the update ran clean
      EXPECT_TRUE(*ok);
      // Guards against a test that passes without testing: leaving the loop at 6 or later means
      // that at least the first five operations were each made to fail.
      EXPECT_GT(nth, 5u);
      break;
    }
    versions->SetUpdateInfo(std::vector<std::optional<UpdateData>>{content});
    std::optional<bool> again;
    auto onDone = [&] { again = true; };
    auto onFailed = [&](const std::optional<std::string>&, const DownloadError&) { again = false; };
    // Which path applies depends on where the fault struck. If a pending record survived, the
    // update resumes from it; if not, ResumePendingUpdate returns false without starting anything,
    // and a new run is started with the same callbacks.
    if (!versions->ResumePendingUpdate(onDone, onFailed, {}))
      versions->UpdateResource(versions->GetNeedUpdate(Checked(server)), "2.2.3.4", onDone, onFailed, {});
    ASSERT_TRUE(env.PumpUntil([&] { return again.has_value(); })) << nth;
    EXPECT_TRUE(*again) << "fault " << nth;
    for (const ResInfo& wanted : server) EXPECT_EQ(env.ReadFile(folder + wanted.name), "content of " + wanted.name) << nth;
    EXPECT_EQ(env.ReadFile(folder + "serverVersion"), "2.2.3.4") << nth;
    EXPECT_FALSE(fs::exists(folder + "pendingUpdate")) << nth;
    // An empty queue shows that the records agree with the server list too, not just the files.
    EXPECT_TRUE(versions->GetNeedUpdate(Checked(server)).empty()) << nth;
  }
}

// A pending record that names a file outside the content folder (written before names were checked
// where lists are read) is not resumed: it would fail again at every start.
TEST_F(VersionUpgradeManagerTest, APendingRecordWithAnUnsafeNameIsNotResumed) {
  TestEnv env;
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  // Two lines: first an object with version and address, then the list of entries. It is written
  // before Start because the record is looked at during start-up. The valid first entry does not
  // make the record usable.
  env.WriteFile(folder + "pendingUpdate", R"({"version":"2.2.0.1","resourceUrl":"http://127.0.0.1:1/c/version.json"})"
                                          "\n" R"([{"name":"one.txt","md5":"00","size":1},{"name":"../../escape.txt","md5":"00","size":1}])");
  VersionUpgradeManager& versions = Start(env);
  EXPECT_FALSE(versions.HasPendingUpdate());
  EXPECT_TRUE(env.logs.Contains("refused a resource list whose entry name leaves the content folder: ../../escape.txt", LogType::Error));
}

// A process killed inside an atomic write leaves "<name>.tmp-<12 hex digits>" behind; start-up
// clears them from the content folder (its whole tree while an update is pending) and storage.
TEST_F(VersionUpgradeManagerTest, StartSweepsLeftoversOfInterruptedWrites) {
  TestEnv env;
  const std::string folder = env.storage.Path("archive/Quorvel/2.2.0/");
  // Without a pending update the sweep would not reach into subfolders, and the leftover under
  // lessons would stay.
  PendingUpdate{"2.2.0.1", "http://127.0.0.1:1/c/version.json", {}}.Save(folder);
  for (const std::string& path : {folder + "version.json.tmp-0123456789ab", folder + "lessons/a.json.tmp-00112233aabb",
                                  env.storage.Path("prefs.json.tmp-abcdef012345")})
    env.WriteFile(path, "half");
  // Has the ".tmp-" mark but not twelve hex digits after it, so it must be taken for an ordinary
  // file and kept.
  env.WriteFile(folder + "lessons/keep.tmp-notours", "mine");
  Start(env);
  EXPECT_EQ(env.storage.List("archive/Quorvel/2.2.0"), (std::vector<std::string>{"lessons", "pendingUpdate"}));
  EXPECT_EQ(env.storage.List("archive/Quorvel/2.2.0/lessons"), std::vector<std::string>{"keep.tmp-notours"});
  EXPECT_FALSE(fs::exists(env.storage.Path("prefs.json.tmp-abcdef012345")));
  // The pending record lies in the swept folder itself and must survive the sweep, or the
  // interrupted update could not be resumed.
  EXPECT_TRUE(VersionUpgradeManager::Singleton()->HasPendingUpdate());
}

}  // namespace
}  // namespace quorvel
