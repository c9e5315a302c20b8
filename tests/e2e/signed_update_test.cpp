// The real shell, built with this build's content key, against the development server serving
// lists as an attacker would: each attack is refused and leaves the installed content as it was;
// a list signed by an endorsed next key is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "launch/content_signature.h"
#include "platform/crypto/crypto.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::int64_t kDay = 86400;

class SignedUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string_view(QUORVEL_CONTENT_SIGNING_KEY_FILE).empty())
      GTEST_SKIP() << "this build has no signing key (QUORVEL_CONTENT_SIGNING_KEY)";
    std::ifstream in(QUORVEL_CONTENT_SIGNING_KEY_FILE);
    m_key.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(m_key.empty()) << "cannot read " << QUORVEL_CONTENT_SIGNING_KEY_FILE;
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/packaged", m_work.Path("packaged"), fs::copy_options::recursive);
  }
  void TearDown() override { m_server.reset(); }

  // Content folder `folder` under content/: the demo's update with a marker file naming `marker`,
  // its list signed as `version` (when `version` is not empty) at `signedAt`.
  void Publish(const std::string& folder, const std::string& version, const std::string& marker,
               std::int64_t signedAt = ContentSignature::Now()) {
    const std::string dir = m_work.Path("content/" + folder);
    fs::remove_all(dir);
    fs::create_directories(m_work.Path("content"));
    fs::copy(std::string(QUORVEL_DEMO_DIR) + "/server/content/2.2.0.1", dir, fs::copy_options::recursive);
    fs::remove(dir + "/version.json.sig");
    std::ofstream(dir + "/marker.txt") << marker;
    ChildProcess manifest({QUORVEL_PACK_EXE, "manifest", dir, "--unsigned"});
    ASSERT_EQ(manifest.Wait(30s), 0) << manifest.Stderr();
    if (!version.empty()) ContentSignature::Sign(dir + "/version.json", m_key, {.version = version, .now = signedAt});
  }

  // The server offers `label` at content/<folder>/version.json (plus `query`), its lists served as
  // they are.
  void Offer(const std::string& label, const std::string& folder, const std::string& query = {}) {
    m_server.reset();
    fs::remove(m_work.Path("port"));
    std::ofstream(m_work.Path("updates.json")) << R"({"code":0,"data":[{"updateType":3,"launchType":0,"version":")"
                                               << label << R"(","resourceUrl":"{server}/)" << folder
                                               << "/version.json" << query << R"("}]})";
    m_server = std::make_unique<ChildProcess>(std::vector<std::string>{
        QUORVEL_DEVSERVER_EXE, "--updates", m_work.Path("updates.json"), "--content", m_work.Path("content"), "--port",
        "0", "--port-file", m_work.Path("port"), "--no-sign"});
    for (int i = 0; i < 200 && m_work.ReadFile("port").empty(); ++i) std::this_thread::sleep_for(10ms);
    const std::string port = m_work.ReadFile("port");
    ASSERT_FALSE(port.empty()) << m_server->Stderr();
    std::ofstream(m_work.Path("packaged/Quorvel/Config/game.json"))
        << R"({"version":"2.2.0","apiUrl":"http://127.0.0.1:)" << port << R"(","showLogFlag":"true"})";
  }

  struct Run {
    int code;
    std::string out;
  };
  Run Shell(const std::string& storage) {
    fs::remove(m_work.Path(storage + "/log/Error.log"));
    ChildProcess shell({QUORVEL_SHELL_EXE, "--data", m_work.Path("packaged"), "--storage", m_work.Path(storage), "--yes",
                        "--retries", "0", "--no-color", "--exit-after", "0.3"});
    const int code = shell.Wait(60s);
    return {code, shell.Stdout() + shell.Stderr() + m_work.ReadFile(storage + "/log/Error.log")};
  }
  std::string Installed(const std::string& storage, const std::string& file) const {
    return m_work.ReadFile(storage + "/archive/Quorvel/2.2.0/" + file);
  }

  TempFolder m_work;
  std::string m_key;
  std::unique_ptr<ChildProcess> m_server;
};

TEST_F(SignedUpdateTest, AttacksOnTheListAreRefusedAndTheInstalledContentStays) {
  // The device holds 2.2.0.2, taken through the signed path (behind a query string, as a CDN token
  // would be).
  Publish("2.2.0.1", "2.2.0.1", "one");
  Publish("2.2.0.2", "2.2.0.2", "two");
  Offer("2.2.0.2", "2.2.0.2", "?token=abc");
  const Run install = Shell("installed");
  ASSERT_EQ(install.code, 0) << install.out;
  ASSERT_EQ(Installed("installed", "marker.txt"), "two");
  ASSERT_EQ(Installed("installed", "serverVersion"), "2.2.0.2");
  const std::string installedList = Installed("installed", "version.json");

  struct Case {
    const char* what;
    std::function<void()> serve;
    const char* refusal;
  } cases[] = {
      {"man in the middle: a planted file, the list rewritten under the old signature",
       [&] {
         Publish("2.2.0.3", "2.2.0.3", "three");
         const std::string dir = m_work.Path("content/2.2.0.3");
         std::ofstream(dir + "/marker.txt") << "planted";
         ChildProcess manifest({QUORVEL_PACK_EXE, "manifest", dir, "--unsigned"});
         ASSERT_EQ(manifest.Wait(30s), 0);
         Offer("2.2.0.3", "2.2.0.3");
       },
       "the resource list's signature does not verify"},
      {"man in the middle: an unsigned list",
       [&] {
         Publish("2.2.0.3", "", "planted");
         Offer("2.2.0.3", "2.2.0.3");
       },
       "the resource list is not signed"},
      {"man in the middle: signed by another key",
       [&] {
         Publish("2.2.0.3", "", "planted");
         ContentSignature::Sign(m_work.Path("content/2.2.0.3/version.json"), Crypto::Ed25519Generate().privateKeyPem,
                                {.version = "2.2.0.3"});
         Offer("2.2.0.3", "2.2.0.3");
       },
       "its signature does not verify"},
      {"replay: the older signed list under a newer label", [&] { Offer("2.2.0.3", "2.2.0.1"); },
       "the version reply calls it 2.2.0.3 but it is signed as 2.2.0.1"},
      {"relabelled: the installed list as a newer version", [&] { Offer("2.2.0.3", "2.2.0.2"); },
       "the version reply calls it 2.2.0.3 but it is signed as 2.2.0.2"},
      {"downgrade", [&] { Offer("2.2.0.1", "2.2.0.1"); }, "its version 2.2.0.1 is older than the installed 2.2.0.2"},
      {"mix and match: the installed version with other bytes",
       [&] {
         Publish("2.2.0.2b", "2.2.0.2", "two, other");
         Offer("2.2.0.2", "2.2.0.2b");
       },
       "differs from the installed list"},
      {"freeze: an expired list",
       [&] {
         Publish("2.2.0.3", "2.2.0.3", "three", ContentSignature::Now() - 31 * kDay);
         Offer("2.2.0.3", "2.2.0.3");
       },
       "its signature expired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(m_work.Path("device"));
    fs::copy(m_work.Path("installed"), m_work.Path("device"), fs::copy_options::recursive);
    c.serve();
    const Run run = Shell("device");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find(c.refusal), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("/marker.txt"), std::string::npos) << "no content file is fetched:\n" << run.out;
    EXPECT_EQ(Installed("device", "marker.txt"), "two");
    EXPECT_EQ(Installed("device", "serverVersion"), "2.2.0.2");
    EXPECT_EQ(Installed("device", "version.json"), installedList);
  }
}

TEST_F(SignedUpdateTest, AListSignedByTheNextKeyIsTakenWithTheCurrentKeysEndorsement) {
  const std::string next = m_work.Path("next.pem");
  ChildProcess keygen({QUORVEL_PACK_EXE, "keygen", next});
  ASSERT_EQ(keygen.Wait(30s), 0) << keygen.Stderr();
  std::string nextPublic = keygen.Stdout();
  nextPublic.erase(nextPublic.find_last_not_of("\n") + 1);
  const std::string endorsement = m_work.Path("next.endorsement");
  ChildProcess endorse({QUORVEL_PACK_EXE, "endorse", nextPublic, "--key", QUORVEL_CONTENT_SIGNING_KEY_FILE, "-o", endorsement});
  ASSERT_EQ(endorse.Wait(30s), 0) << endorse.Stderr();

  Publish("2.2.0.1", "", "next key");
  const std::string list = m_work.Path("content/2.2.0.1/version.json");
  ChildProcess bare({QUORVEL_PACK_EXE, "sign", list, "--key", next});
  ASSERT_EQ(bare.Wait(30s), 0) << bare.Stderr();
  Offer("2.2.0.1", "2.2.0.1");
  const Run refused = Shell("without");
  EXPECT_EQ(refused.code, 1) << refused.out;
  EXPECT_NE(refused.out.find("its signature does not verify"), std::string::npos) << refused.out;

  ChildProcess sign({QUORVEL_PACK_EXE, "sign", list, "--key", next, "--endorsement", endorsement});
  ASSERT_EQ(sign.Wait(30s), 0) << sign.Stderr();
  const Run taken = Shell("with");
  EXPECT_EQ(taken.code, 0) << taken.out;
  EXPECT_EQ(Installed("with", "marker.txt"), "next key");
}

}  // namespace
}  // namespace quorvel
