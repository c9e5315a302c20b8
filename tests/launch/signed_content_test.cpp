// Signed content updates through the launcher, against a scripted server: what a shell built with
// a publisher key accepts and refuses, and the stored hot-fix file checked before it is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "launch/content_signature.h"
#include "launch/hotfix_update_panel.h"
#include "launch/launcher.h"
#include "launch/res_info.h"
#include "launch/start_scene.h"
#include "platform/crypto/crypto.h"
#include "platform/http/http.h"
#include "product/quorvel_manager_constructor.h"
#include "servers/api_server.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

class SignedContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_api = new ApiServer();
    s_key = new Ed25519KeyPair(Crypto::Ed25519Generate());
    s_other = new Ed25519KeyPair(Crypto::Ed25519Generate());
  }
  static void TearDownTestSuite() {
    HttpClient::Instance().CloseIdleConnections();
    delete s_api;
    delete s_key;
    delete s_other;
  }
  void SetUp() override {
    s_api->Reset();
    s_api->ServeFolder(m_server.path());
    ContentSignature::SetPublicKeyForTests(Bytes(s_key->publicKey.begin(), s_key->publicKey.end()));
    s_api->SetReply("/student/version/check",
                    {.body = R"({"code":0,"data":[{"updateType":3,"version":"2.2.0.1","resourceUrl":")" +
                             s_api->Url("/c/version.json") + R"("}]})"});
  }
  void TearDown() override { ContentSignature::SetPublicKeyForTests(std::nullopt); }

  // The server's list of these files, signed with `key`.
  void Publish(const std::vector<std::pair<std::string, std::string>>& files, const Ed25519KeyPair& key,
               bool withMd5 = true) {
    std::vector<ResInfo> list;
    fs::create_directories(m_server.Path("c"));
    for (const auto& [name, content] : files) {
      std::ofstream(m_server.Path("c/" + name), std::ios::binary) << content;
      list.push_back({name, withMd5 ? StringUtils::GetMd5Str(content) : std::string(), static_cast<std::int64_t>(content.size())});
    }
    std::ofstream(m_server.Path("c/version.json")) << ResInfo::EncodeList(list);
    ContentSignature::Sign(m_server.Path("c/version.json"), key.privateKeyPem);
  }

  StartScene Start(TestEnv& env) {
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", env.packaged.path(), fs::copy_options::recursive);
    env.WriteConfig(R"({"version":"2.2.0","apiUrl":")" + s_api->Url("") + R"("})");
    return BuildStartScene(env.engine, ApplicationManagerConstructors());
  }
  static bool Shown(Component* panel) { return panel && panel->node().activeSelf(); }

  TempFolder m_server;
  static inline ApiServer* s_api = nullptr;
  static inline Ed25519KeyPair* s_key = nullptr;
  static inline Ed25519KeyPair* s_other = nullptr;
};

TEST(ContentSignatureTest, SignsVerifiesAndKnowsItsDigests) {
  // SHA-256 of "abc" (FIPS 180-2).
  EXPECT_EQ(ContentSignature::Sha256Hex(AsBytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const Ed25519KeyPair pair = Crypto::Ed25519Generate();
  const std::string list = R"([{"name":"a","md5":"0","size":1}])";
  const std::string signature = Crypto::ToHex(Crypto::Ed25519Sign(pair.privateKeyPem, AsBytes(list)), false);
  EXPECT_TRUE(ContentSignature::Verify(pair.publicKey, AsBytes(list), signature + "\n"));
  EXPECT_FALSE(ContentSignature::Verify(pair.publicKey, AsBytes(list + " "), signature));
  const auto other = Crypto::Ed25519Generate().publicKey;
  EXPECT_FALSE(ContentSignature::Verify(other, AsBytes(list), signature));
  for (const std::string& bad : {std::string(), std::string("zz"), signature.substr(2), signature + "00"})
    EXPECT_FALSE(ContentSignature::Verify(pair.publicKey, AsBytes(list), bad)) << bad;
}

TEST(ContentSignatureTest, TrustedAddresses) {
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
  ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  EXPECT_EQ(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/a.json")), "alpha");
  // The stored list keeps the digests, for the check before each load.
  auto local = ResInfo::DecodeList(env.ReadFile(env.storage.Path("archive/Quorvel/2.2.0/version.json")));
  ASSERT_TRUE(local);
  auto a = std::find_if(local->begin(), local->end(), [](const ResInfo& entry) { return entry.name == "a.json"; });
  ASSERT_NE(a, local->end());
  EXPECT_EQ(a->sha256, ContentSignature::Sha256Hex(AsBytes("alpha")));
}

TEST_F(SignedContentTest, WhatIsNotSignedByTheKeyIsRefusedAndNothingIsHandedOver) {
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
    EXPECT_EQ(env.engine.FindNode("ClientApp"), nullptr);
    EXPECT_TRUE(logs.Contains(c.logged));
  }
  // Signed by another publisher.
  TestEnv env;
  Publish({{"a.json", "alpha"}}, *s_other);
  StartScene scene = Start(env);
  ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::UpdateFailed; }));
  EXPECT_FALSE(fs::exists(env.storage.Path("archive/Quorvel/2.2.0/a.json")));
}

TEST_F(SignedContentTest, WithoutAKeyAnUnsignedListIsTakenAsBefore) {
  ContentSignature::SetPublicKeyForTests(std::nullopt);
  TestEnv env;
  Publish({{"a.json", "alpha"}}, *s_key);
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
    StartScene scene = Start(env);
    ASSERT_TRUE(env.PumpUntil([&] { return Shown(scene.content); }));
    scene.content->controls().confirm->Press();
    ASSERT_TRUE(env.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  }
  // One flipped bit in the stored copy.
  const std::string stored = env.storage.Path("archive/Quorvel/2.2.0/Quorvel.bytes");
  std::string bytes = env.ReadFile(stored);
  bytes[bytes.size() / 2] ^= 0x10;
  std::ofstream(stored, std::ios::binary | std::ios::trunc) << bytes;

  TestEnv again;
  fs::copy(env.storage.path(), again.storage.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  LogCapture logs(again.engine);
  StartScene scene = Start(again);
  // Dropped with its record, so the update flow offers it again.
  ASSERT_TRUE(again.PumpUntil([&] { return Shown(scene.content); }));
  EXPECT_TRUE(logs.Contains("the downloaded hot-fix file is not run"));
  scene.content->controls().confirm->Press();
  ASSERT_TRUE(again.PumpUntil([&] { return scene.launcher->updateStatus() == UpdateStatus::Updated; }));
  EXPECT_EQ(again.ReadFile(again.storage.Path("archive/Quorvel/2.2.0/Quorvel.bytes")), hotfix);
}

}  // namespace
}  // namespace quorvel
