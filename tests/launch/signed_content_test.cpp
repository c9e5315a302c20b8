// Signed content updates through the launcher, against a scripted server: what a shell built with
// a publisher key accepts and refuses, and the stored hot-fix file checked before it is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "launch/content_signature.h"
#include "core/game_config.h"
#include "core/manager_center.h"
#include "launch/hotfix_file_check.h"
#include "launch/hotfix_update_panel.h"
#include "launch/resource_data.h"
#include "launch/launcher.h"
#include "launch/res_info.h"
#include "launch/start_scene.h"
#include "platform/crypto/crypto.h"
#include "platform/http/http.h"
#include "product/quorvel_manager_constructor.h"
#include "servers/api_server.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/test_env.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

// Runs the real launcher against one ApiServer that serves both the version check and the content.
// The server and the two key pairs last for the whole suite, while the served folder, the scripted
// reply and the installed public key are set up for each test. A test publishes its files first,
// then starts the launcher, then pumps the engine until a panel or an update status appears.
class SignedContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_api = new ApiServer();
    s_key = new Ed25519KeyPair(Crypto::Ed25519Generate());
    s_other = new Ed25519KeyPair(Crypto::Ed25519Generate());
  }
  static void TearDownTestSuite() {
    // The client's idle connections lead to s_api, so they are closed before the server is
    // deleted.
    HttpClient::Instance().CloseIdleConnections();
    delete s_api;
    delete s_key;
    delete s_other;
  }
  void SetUp() override {
    // Reset comes before the folder and the reply, so that what follows belongs to this test
    // alone.
    s_api->Reset();
    s_api->ServeFolder(m_server.path());
    // The public half of s_key plays the key built into the shell; a list signed with s_other is
    // therefore a stranger's.
    ContentSignature::SetPublicKeyForTests(Bytes(s_key->publicKey.begin(), s_key->publicKey.end()));
    s_api->SetReply("/student/version/check",
                    {.body = R"({"code":0,"data":[{"updateType":3,"version":"2.2.0.1","resourceUrl":")" +
                             s_api->Url("/c/version.json") + R"("}]})"});
  }
  // The key is set through a static call and outlives the fixture object, so it is taken away here
  // or later tests would run with it.
  void TearDown() override { ContentSignature::SetPublicKeyForTests(std::nullopt); }

  // The server's list of these files, signed with `key`.
  void Publish(const std::vector<std::pair<std::string, std::string>>& files, const Ed25519KeyPair& key,
               bool withMd5 = true) {
    std::vector<ResInfo> list;
    fs::create_directories(m_server.Path("c"));
    for (const auto& [name, content] : files) {
      std::ofstream(m_server.Path("c/" + name), std::ios::binary) << content;
      // No sha256 is given here. With withMd5 false the entry has no checksum at all until Sign
      // adds the SHA-256.
      list.push_back({name, withMd5 ? StringUtils::GetMd5Str(content) : std::string(), static_cast<std::int64_t>(content.size())});
    }
    std::ofstream(m_server.Path("c/version.json")) << ResInfo::EncodeList(list);
    // Signing comes last: it completes the list with digests of the files, so they must already be
    // on disk, and a change to the list afterwards breaks the signature.
    ContentSignature::Sign(m_server.Path("c/version.json"), key.privateKeyPem, {.version = "2.2.0.1"});
  }

  // The scene is built on env's engine, so env has to outlive it; the tests declare env first for
  // that reason. The config sends the launcher's API calls to the scripted server.
  StartScene Start(TestEnv& env) {
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", env.packaged.path(), fs::copy_options::recursive);
    env.WriteConfig(R"({"version":"2.2.0","apiUrl":")" + s_api->Url("") + R"("})");
    return BuildStartScene(env.engine, ApplicationManagerConstructors());
  }
  // Takes a null panel as not shown, so a wait can poll it before the panel exists.
  static bool Shown(Component* panel) { return panel && panel->node().activeSelf(); }

  TempFolder m_server;
  // Static because gtest makes a new fixture object for each test. SetUpTestSuite creates these
  // and TearDownTestSuite deletes them.
  static inline ApiServer* s_api = nullptr;
  static inline Ed25519KeyPair* s_key = nullptr;
  static inline Ed25519KeyPair* s_other = nullptr;
};

// A signed statement of `list` written the way the tools write it, read back as the shell reads it.
std::string SignedStatement(const Ed25519KeyPair& key, const std::string& list, const std::string& version,
                            std::int64_t now = ContentSignature::Now(), const std::string& endorsement = {}) {
  TempFolder folder;
  std::ofstream(folder.Path("version.json")) << list;
  // The statement holds for 3600 seconds from now: signed at 1000, it expires at 4600.
  ContentSignature::Sign(folder.Path("version.json"), key.privateKeyPem,
                         {.version = version, .validSeconds = 3600, .now = now, .endorsement = endorsement});
  return folder.ReadFile("version.json.sig");
}

TEST(ContentSignatureTest, AStatementVerifiesOnlyForItsListAndItsKey) {
  // SHA-256 of "abc" (FIPS 180-2).
  EXPECT_EQ(ContentSignature::Sha256Hex(AsBytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const Ed25519KeyPair pair = Crypto::Ed25519Generate();
  const std::string list = "[]";  // no entries: Sign leaves the bytes as they are
  const std::string sig = SignedStatement(pair, list, "2.2.0.1", 1000);
  // This statement expired long ago by the real clock and still verifies. Verify judges the key,
  // the signature and the list; the expiry is left to CheckOffer. A line break after the signature
  // text does no harm.
  const auto statement = ContentSignature::Verify(pair.publicKey, AsBytes(list), sig + "\n");
  ASSERT_TRUE(statement);
  EXPECT_EQ(statement->version, "2.2.0.1");
  EXPECT_EQ(statement->signedAt, 1000);
  EXPECT_EQ(statement->expires, 4600);
  EXPECT_EQ(statement->sha256, ContentSignature::Sha256Hex(AsBytes(list)));

  std::string why;
  // One added space changes the list's SHA-256 while the statement itself stays intact, so the
  // reason given is the list and not the signature.
  EXPECT_FALSE(ContentSignature::Verify(pair.publicKey, AsBytes(list + " "), sig, &why));
  EXPECT_EQ(why, "it is the signature of another list");
  EXPECT_FALSE(ContentSignature::Verify(Crypto::Ed25519Generate().publicKey, AsBytes(list), sig, &why));
  EXPECT_EQ(why, "its signature does not verify");
  // Each signed member is covered: changing one breaks the signature.
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string text = sig;
    // If the text to edit were not found, replace would throw on the position npos, so an edit
    // cannot silently leave the signature unchanged.
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  for (const std::string& bad : {edited("2.2.0.1", "2.2.0.9"), edited("\"expires\":4600", "\"expires\":9999"),
                                 edited("\"signedAt\":1000", "\"signedAt\":1001")})
    EXPECT_FALSE(ContentSignature::Verify(pair.publicKey, AsBytes(list), bad)) << bad;
  // The old form (bare hex over the list's bytes) states nothing and is refused, as are malformed ones.
  const std::string bareHex = Crypto::ToHex(Crypto::Ed25519Sign(pair.privateKeyPem, AsBytes(list)), false);
  // The version with an escaped line break would decode to two lines, the second looking like a
  // further sha256 member. The last text is a good signature behind 5000 spaces.
  for (const std::string& bad : {std::string(), bareHex, std::string("{}"), edited("2.2.0.1", "2.2.0.1\\nsha256 00"),
                                 edited("2.2.0.1", "v2"), std::string(5000, ' ') + sig})
    EXPECT_FALSE(ContentSignature::Verify(pair.publicKey, AsBytes(list), bad)) << bad;
}

TEST(ContentSignatureTest, AListSignedByTheNextKeyVerifiesOnlyWithTheCurrentKeysEndorsement) {
  const Ed25519KeyPair current = Crypto::Ed25519Generate(), next = Crypto::Ed25519Generate(), other = Crypto::Ed25519Generate();
  const std::string list = "[]";
  // The current key signs the next public key, and this endorsement travels with the statement. A
  // shell that knows only the current key can then go from it to the next key, and from there to
  // the list.
  const std::string endorsement = ContentSignature::Endorse(current.privateKeyPem, next.publicKey);
  const std::string sig = SignedStatement(next, list, "2.2.0.1", ContentSignature::Now(), endorsement);
  EXPECT_TRUE(ContentSignature::Verify(current.publicKey, AsBytes(list), sig));
  std::string why;
  // A shell with an unrelated key can read the endorsement, but it was not made by its own key, so
  // the refusal names the endorsement.
  EXPECT_FALSE(ContentSignature::Verify(other.publicKey, AsBytes(list), sig, &why));
  EXPECT_EQ(why, "its key is not endorsed by this build's key");
  // Without the endorsement the next key is a stranger to shells that know only the current one.
  EXPECT_FALSE(ContentSignature::Verify(current.publicKey, AsBytes(list), SignedStatement(next, list, "2.2.0.1")));
  // An endorsement of another key does not lend itself.
  EXPECT_THROW(SignedStatement(other, list, "2.2.0.1", ContentSignature::Now(), endorsement), std::runtime_error);
}

TEST(ContentSignatureTest, WhatTheDeviceRefusesToActOn) {
  const ContentSignature::Statement statement{"2.2.0.2", 100, 200, std::string(64, 'a')};
  struct Case {
    const char* what;
    ContentSignature::Offer offer;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"newer than installed", {"2.2.0.2", "2.2.0.1", "", 150}, nullptr},
      {"first update over packaged content", {"2.2.0.2", "2.2.0.0", "", 150}, nullptr},
      {"the installed version, same bytes", {"2.2.0.2", "2.2.0.2", std::string(64, 'A'), 150}, nullptr},
      {"the installed version, none recorded", {"2.2.0.2", "2.2.0.2", "", 150}, nullptr},
      {"expired", {"2.2.0.2", "2.2.0.1", "", 200}, "expired"},
      {"relabelled", {"2.2.0.3", "2.2.0.1", "", 150}, "calls it 2.2.0.3"},
      {"downgrade", {"2.2.0.2", "2.2.0.3", "", 150}, "older than the installed"},
      {"numbers, not text", {"2.2.0.2", "2.2.0.10", "", 150}, "older than the installed"},
      {"the installed version, other bytes", {"2.2.0.2", "2.2.0.2", std::string(64, 'b'), 150}, "differs"},
  };
  for (const Case& c : cases) {
    const auto refusal = ContentSignature::CheckOffer(statement, c.offer);
    if (!c.refusal) {
      EXPECT_FALSE(refusal) << c.what << ": " << *refusal;
    } else {
      ASSERT_TRUE(refusal) << c.what;
      EXPECT_NE(refusal->find(c.refusal), std::string::npos) << c.what << ": " << *refusal;
    }
  }
}

TEST(ContentSignatureTest, TheSignatureLiesBesideTheListsPathWithTheQueryKept) {
  // The suffix belongs to the path, so it goes before the query, and a token in the query is sent
  // for the signature as well. A fragment is dropped, since it is not part of an HTTP request.
  EXPECT_EQ(ContentSignature::SignatureUrl("http://h/c/version.json"), "http://h/c/version.json.sig");
  EXPECT_EQ(ContentSignature::SignatureUrl("http://h/c/version.json?token=abc"), "http://h/c/version.json.sig?token=abc");
  EXPECT_EQ(ContentSignature::SignatureUrl("http://h/c/version.json?a=1#top"), "http://h/c/version.json.sig?a=1");
}

TEST(ContentSignatureTest, TrustedAddresses) {
  // Https passes for a foreign host too, while http needs both the host, in any letter case, and
  // the port of the API address. Comparing only the beginning would let api.example.evil through.
  struct Case {
    const char* url;
    bool trusted;
  } cases[] = {
      {"https://cdn.example/2.2.0.1/version.json", true},
      {"HTTPS://cdn.example/x", true},
      {"http://api.example:8360/c/version.json", true},   // the configured API host
      {"http://API.example:8360/other", true},
      {"http://api.example:8361/c/version.json", false},  // another port
      {"http://api.example.evil/c/version.json", false},
      {"http://cdn.example/version.json", false},
      {"ftp://api.example:8360/x", false},
      {"version.json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentSignature::IsTrustedUrl(c.url, "http://api.example:8360"), c.trusted) << c.url;
}

TEST_F(SignedContentTest, ASignedUpdateIsDownloadedAndHandedOver) {
  TestEnv env;
  Publish({{"a.json", "alpha"}, {"b.json", std::string(70000, 'b')}}, *s_key);
  StartScene scene = Start(env);
  // The launcher asks before it downloads. Waiting for the panel also makes sure that
  // scene.content exists before its controls are used.
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  // Downloads are stored under the shell's version 2.2.0, not under the content version 2.2.0.1.
  EXPECT_EQ(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/a.json")), "alpha");
  // The stored list keeps the digests, for the check before each load.
  auto local = ResInfo::DecodeList(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/version.json")));
  ASSERT_TRUE(local);
  auto a = std::find_if(local->begin(), local->end(), [](const ResInfo& entry) { return entry.name == "a.json"; });
  ASSERT_NE(a, local->end());
  EXPECT_EQ(a->sha256, ContentSignature::Sha256Hex(AsBytes("alpha")));
}

TEST_F(SignedContentTest, AListBehindAQueryStringVerifies) {
  // Replaces the reply from SetUp, so it has to be set before the launcher starts. The signature
  // is then expected at version.json.sig?token=abc.
  s_api->SetReply("/student/version/check",
                  {.body = R"({"code":0,"data":[{"updateType":3,"version":"2.2.0.1","resourceUrl":")" +
                           s_api->Url("/c/version.json?token=abc") + R"("}]})"});
  TestEnv env;
  Publish({{"a.json", "alpha"}}, *s_key);
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  EXPECT_EQ(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/a.json")), "alpha");
}

TEST_F(SignedContentTest, WhatIsNotSignedByTheKeyIsRefusedAndNothingIsHandedOver) {
  // Each tamper step changes the served folder after signing. A refused list fails the update
  // before the player is asked, while a refused file fails it only after the confirmation. "alpHa"
  // is as long as "alpha", so the size gives nothing away.
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> tamper;
    bool listRefused;  // else the list passes and the file is refused
    bool withMd5;
    const char* logged;
  } cases[] = {
      {"tampered list", [](const std::string& f) { std::ofstream(f + "/version.json", std::ios::app) << " "; }, true, true,
       "signature does not verify"},
      {"missing signature", [](const std::string& f) { fs::remove(f + "/version.json.sig"); }, true, true, "not signed"},
      {"tampered file", [](const std::string& f) { std::ofstream(f + "/a.json") << "alpHa"; }, false, true, "checksum"},
      // Without an MD5 the signed SHA-256 alone catches it.
      {"tampered file, no MD5", [](const std::string& f) { std::ofstream(f + "/a.json") << "alpHa"; }, false, false,
       "SHA-256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new environment starts each case with empty storage, and publishing again restores the
    // list, signature and file the previous case altered.
    TestEnv env;
    LogCapture logs(env.engine);
    Publish({{"a.json", "alpha"}}, *s_key, c.withMd5);
    c.tamper(m_server.Path("c"));
    StartScene scene = Start(env);
    if (!c.listRefused) {
      ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
      scene.content->controls().confirm->Press();
    }
    ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
    EXPECT_TRUE(Shown(scene.content));  // the failure prompt
    EXPECT_FALSE(fs::exists(env.storage.Path("archive/Quorvel/2.2.0/a.json")));
    // A ClientApp node would mean that the launcher had gone on to start the game.
    EXPECT_EQ(env.engine.FindNode("ClientApp"), nullptr);
    EXPECT_TRUE(logs.Contains(c.logged));
  }
  // Signed by another publisher.
  TestEnv env;
  // This signature is sound in itself; it fails only because the shell holds the public key of
  // s_key.
  Publish({{"a.json", "alpha"}}, *s_other);
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
  EXPECT_FALSE(fs::exists(env.storage.Path("archive/Quorvel/2.2.0/a.json")));
}

TEST_F(SignedContentTest, WithoutAKeyAnUnsignedListIsTakenAsBefore) {
  ContentSignature::SetPublicKeyForTests(std::nullopt);
  TestEnv env;
  Publish({{"a.json", "alpha"}}, *s_key);
  // With the signature gone from the server, the update can succeed only if a shell without a key
  // does not insist on one.
  fs::remove(m_server.Path("c/version.json.sig"));
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  EXPECT_EQ(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/a.json")), "alpha");
}

TEST_F(SignedContentTest, AStoredHotFixFileChangedOnDiskIsNotRunAndIsFetchedAgain) {
  ContentSignature::SetPublicKeyForTests(std::nullopt);
  TestEnv env;
  const std::string hotfix = env.ReadFile(std::string(QUORVEL_DEMO_DIR) + "/server/content/2.2.0.1/Quorvel.bytes");
  Publish({{"Quorvel.bytes", hotfix}}, *s_key);
  {
    // The block ends the first launcher before its stored file is altered, so the start below is a
    // separate run.
    StartScene scene = Start(env);
    ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
    scene.content->controls().confirm->Press();
    ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  }
  // One flipped bit in the stored copy.
  const std::string stored = env.storage.Path("archive/Quorvel/2.2.0/Quorvel.bytes");
  std::string bytes = env.ReadFile(stored);
  // Flipping one bit keeps the file's length, so only a digest can notice the change.
  bytes[bytes.size() / 2] ^= 0x10;
  std::ofstream(stored, std::ios::binary | std::ios::trunc) << bytes;

  TestEnv again;
  // Copying the storage makes the second environment the next start on the same device. It has to
  // happen before Start, which builds the launcher that reads the stored files.
  fs::copy(env.storage.path(), again.storage.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  LogCapture logs(again.engine);
  StartScene scene = Start(again);
  // Dropped with its record, so the update flow offers it again.
  ASSERT_TRUE(again.PumpUntil([&] { return Shown(scene.content); }));
  EXPECT_TRUE(logs.Contains("the downloaded hot-fix file is not run"));
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(again.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  // Equality with the published bytes shows that the file was downloaded anew and the altered copy
  // replaced.
  EXPECT_EQ(again.ReadFile(again.storage.Path("archive/Quorvel/2.2.0/Quorvel.bytes")), hotfix);
}

TEST_F(SignedContentTest, ContentAddressesNeitherHttpsNorTheApiHostAreRefused) {
  // The same server under another name: only the configured API origin is trusted over plain http.
  const std::string elsewhere = "http://localhost:" + std::to_string(s_api->port()) + "/c/version.json";
  s_api->SetReply("/student/version/check",
                  {.body = R"({"code":0,"data":[{"updateType":3,"version":"2.2.0.1","resourceUrl":")" + elsewhere + R"("}]})"});
  TestEnv env;
  LogCapture logs(env.engine);
  Publish({{"a.json", "alpha"}}, *s_key);
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
  EXPECT_TRUE(logs.Contains("refused content whose address is neither https nor the API host"));
  // The refusal has to come before the download: not even the list may have been requested.
  for (const RecordedRequest& request : s_api->Requests()) EXPECT_NE(request.path, "/c/version.json");
  EXPECT_FALSE(fs::exists(env.storage.Path("archive/Quorvel/2.2.0/a.json")));
}

// The stored hot-fix file is checked before each load by each digest its record holds: MD5 always
// (unsigned lists carry nothing else), SHA-256 when the list was signed.
TEST(HotFixFileCheckTest, EachRecordedDigestOfTheStoredFileIsChecked) {
  // Both texts are 13 bytes long, so the recorded size fits either and the digests alone decide.
  const std::string good = "hot-fix bytes", changed = "hot-fix bytez";
  // The file on disk is the good one in each case; the record varies instead. A digest of the
  // changed text in the record has the same effect as a changed file.
  struct Case {
    const char* what;
    ResInfo record;
    const char* cause;  // nullptr: it runs
  } cases[] = {
      {"unsigned record, file as recorded", {"Quorvel.bytes", StringUtils::GetMd5Str(good), 13}, nullptr},
      {"signed record, file as recorded",
       {"Quorvel.bytes", StringUtils::GetMd5Str(good), 13, ContentSignature::Sha256Hex(AsBytes(good))}, nullptr},
      {"unsigned record, file changed", {"Quorvel.bytes", StringUtils::GetMd5Str(changed), 13}, "its MD5 differs"},
      // The record's MD5 rewritten to the changed file's: the signed SHA-256 still tells.
      {"signed record, MD5 matching the change",
       {"Quorvel.bytes", StringUtils::GetMd5Str(good), 13, ContentSignature::Sha256Hex(AsBytes(changed))},
       "its SHA-256 differs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    LogCapture logs(env.engine);
    env.WriteConfig(R"({"version":"2.2.0"})");
    // The stored file is looked up under the configured version, so the config has to be
    // registered before Verify runs.
    ManagerCenter::Singleton().Add(QuorvelManagerConstructor::LoadGameConfig());
    const std::string stored = env.storage.Path("archive/Quorvel/2.2.0/Quorvel.bytes");
    env.WriteFile(stored, good);
    ResourceData local;
    local.SetResourceDatas(std::vector<ResInfo>{c.record});
    EXPECT_EQ(HotFixFileCheck::Verify(local), c.cause == nullptr);
    // Verify does more than answer: a file that fails is deleted, and one that passes stays where
    // it is.
    EXPECT_EQ(fs::exists(stored), c.cause == nullptr);
    if (c.cause) EXPECT_TRUE(logs.Contains(c.cause));
  }
}

}  // namespace
}  // namespace quorvel
