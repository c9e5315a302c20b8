// Uploads end to end against our own object store over HTTPS on loopback: the zone query, the
// zone cache, the signed multipart form, and every way the store or the zone query can refuse.
#include "net/cloud_upload/qiniu_upload.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/cloud_upload/zone_helper.h"
#include "platform/http/http.h"
#include "servers/object_store_server.h"
#include "servers/test_certificate.h"
#include "support/temp_folder.h"
#include "support/test_env.h"

namespace quorvel::QiNiuTools {
namespace {

using test::TestEnv;

constexpr const char* kAccessKey = "test-access-key";
constexpr const char* kSecretKey = "test-secret-key-7f3a";

// The zone cache lives for the process, so every test uploads to buckets of its own.
class QiNiuUpLoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_certFolder = new TempFolder();
    s_cert = new TestCertificate(TestCertificate::Create(s_certFolder->path()));
  }
  static void TearDownTestSuite() {
    delete s_cert;
    delete s_certFolder;
  }
  void SetUp() override {
    HttpClient::Instance().SetExtraCaFile(s_cert->certificateFile);
    CloudUploadSettings settings = CloudUploadSettings::Defaults();
    settings.zoneQueryHost = store.Host();
    CloudUploadSettings::Set(settings);
  }
  void TearDown() override { CloudUploadSettings::Set(CloudUploadSettings::Defaults()); }

  struct Outcome {
    std::optional<std::string> reply;
    int failures{0};
  };
  // Starts one upload and waits until every request it made has completed.
  Outcome Upload(std::string_view fileName, std::string_view scope, const Bytes& data,
                 std::string_view secretKey = kSecretKey) {
    auto out = std::make_shared<Outcome>();
    QiNiuUpLoad::UpLoad(kAccessKey, secretKey, fileName, scope, data,
                        [out](const std::string& reply) { out->reply = reply; }, [out] { ++out->failures; });
    EXPECT_TRUE(Settle());
    return *out;
  }
  bool Settle() {
    // The zone reply starts the upload from inside a completion, so one idle frame is not enough.
    int idleFrames = 0;
    return env.PumpUntil([&] {
      if (HttpClient::Instance().pendingCount() > 0) return false;
      return ++idleFrames > 3;
    });
  }

  static inline TempFolder* s_certFolder = nullptr;
  static inline TestCertificate* s_cert = nullptr;
  TestEnv env;
  ObjectStoreServer store{{.certificateFile = s_cert->certificateFile, .keyFile = s_cert->keyFile,
                           .accessKey = kAccessKey, .secretKey = kSecretKey}};
};

Bytes SomeBytes(std::size_t size) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
  return data;
}

TEST_F(QiNiuUpLoadTest, StoresTheFileAndAsksForTheZoneOnce) {
  const Bytes data = SomeBytes(200 * 1024);
  const Outcome first = Upload("photos/1.bin", "bucket-once", data);
  ASSERT_TRUE(first.reply);
  EXPECT_EQ(first.failures, 0);
  EXPECT_NE(first.reply->find(R"("key":"photos/1.bin")"), std::string::npos) << *first.reply;
  EXPECT_EQ(store.Object("bucket-once", "photos/1.bin"), std::string(data.begin(), data.end()));

  const auto uploads = store.Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].key, "photos/1.bin");
  EXPECT_EQ(uploads[0].fileName, "photos/1.bin") << "the object key is also the file's name";
  EXPECT_TRUE(uploads[0].authorization.starts_with(std::string(kAccessKey) + ":")) << "the bare token, no scheme word";

  const Outcome second = Upload("photos/2.bin", "bucket-once", SomeBytes(10));
  EXPECT_TRUE(second.reply);
  EXPECT_TRUE(store.Object("bucket-once", "photos/2.bin"));
  using Query = std::pair<std::string, std::string>;
  EXPECT_EQ(store.ZoneQueries(), std::vector<Query>{Query(kAccessKey, "bucket-once")}) << "the second took the cache";
}

TEST_F(QiNiuUpLoadTest, ScopeWithAColonNamesTheBucketBeforeIt) {
  const Outcome out = Upload("k.txt", "bucket-colon:extra", SomeBytes(5));
  EXPECT_TRUE(out.reply);
  ASSERT_EQ(store.ZoneQueries().size(), 1u);
  EXPECT_EQ(store.ZoneQueries()[0].second, "bucket-colon");
  EXPECT_TRUE(store.Object("bucket-colon", "k.txt"));
}

TEST_F(QiNiuUpLoadTest, RefusedTokensReachTheFailureHandlerOnly) {
  struct Case {
    const char* bucket;
    const char* secretKey;
    std::int64_t storeClockAhead;
    const char* refusal;
  } cases[] = {
      {"bucket-tampered", "another-secret", 0, "bad token"},
      {"bucket-expired", kSecretKey, 2 * 3600, "token out of date"},
  };
  for (const Case& c : cases) {
    store.SetClockOffset(c.storeClockAhead);
    const Outcome out = Upload("f.bin", c.bucket, SomeBytes(64), c.secretKey);
    EXPECT_FALSE(out.reply) << c.bucket;
    EXPECT_EQ(out.failures, 1) << c.bucket;
    EXPECT_FALSE(store.Object(c.bucket, "f.bin"));
    ASSERT_FALSE(store.Uploads().empty());
    EXPECT_NE(store.Uploads().back().reply.find(c.refusal), std::string::npos) << store.Uploads().back().reply;
    EXPECT_TRUE(env.logs.Contains("Req Error, StatusCode : 401"));
    // Neither the secret nor the token may show in a log line.
    EXPECT_FALSE(env.logs.Contains(c.secretKey));
    EXPECT_FALSE(env.logs.Contains(store.Uploads().back().authorization));
  }
}

TEST_F(QiNiuUpLoadTest, FailedZoneQueriesCallNeitherHandler) {
  struct Case {
    const char* bucket;
    int status;
    const char* body;
    const char* logged;  // nullptr: nothing
  } cases[] = {
      {"bucket-z500", 500, R"({"error":"down"})", "ZoneHelper Error!"},
      {"bucket-znull", 200, "null", nullptr},
      {"bucket-zbroken", 200, "{", "zone reply: "},
      {"bucket-znoup", 200, R"({"io":{"src":{"main":["io.test"]}}})", "zone reply: no up.src or up.acc"},
      {"bucket-zempty", 200, R"({"io":{"src":{"main":["io.test"]}},"up":{"src":{"main":["a"]},"acc":{"main":[]}}})",
       "up.acc.main is empty"},
      {"bucket-zhost", 200,
       R"({"io":{"src":{"main":["io.test"]}},"up":{"src":{"main":["a"]},"acc":{"main":["127.0.0.1:9/steal?"]}}})",
       "up.acc.main holds a bad host"},
  };
  for (const Case& c : cases) {
    store.SetZoneReply(c.status, c.body);
    const Outcome out = Upload("f.bin", c.bucket, SomeBytes(8));
    EXPECT_FALSE(out.reply) << c.bucket;
    EXPECT_EQ(out.failures, 0) << c.bucket;
    if (c.logged) {
      EXPECT_TRUE(env.logs.Contains(c.logged)) << c.bucket;
    }
  }
  EXPECT_EQ(store.ZoneQueries().size(), std::size(cases));
  EXPECT_TRUE(store.Uploads().empty());
}

TEST_F(QiNiuUpLoadTest, ZoneQueryCarriesTheBucketAsOneValue) {
  const std::string bucket = "b&ak=other bucket#x";
  bool called = false;
  ZoneHelper::QueryZone(kAccessKey, bucket, [&](const Zone&) { called = true; });
  ASSERT_TRUE(env.PumpUntil([&] { return called; }));
  using Query = std::pair<std::string, std::string>;
  EXPECT_EQ(store.ZoneQueries(), std::vector<Query>{Query(kAccessKey, bucket)});
}

TEST_F(QiNiuUpLoadTest, IoHostPicksTheManagementHosts) {
  struct Case {
    const char* ioHost;
    const char* region;
  } cases[] = {
      {"iovip-as0-z2.store.test", "z2"},  // z2 is tested before as0
      {"iovip-z1.store.test", "z1"},
      {"iovip-na0.store.test", "na0"},
      {"iovip-as0.store.test", "as0"},
      {"iovip.store.test", "z0"},
  };
  for (const Case& c : cases) {
    store.SetIoHost(c.ioHost);
    std::optional<Zone> seen;
    ZoneHelper::QueryZone(kAccessKey, std::string("bucket-region-") + c.region, [&](const Zone& z) { seen = z; });
    ASSERT_TRUE(env.PumpUntil([&] { return seen.has_value(); })) << c.ioHost;
    const Zone& region = CloudUploadSettings::Current().Region(c.region);
    EXPECT_EQ(seen->ApiHost, region.ApiHost) << c.ioHost;
    EXPECT_EQ(seen->RsHost, region.RsHost);
    EXPECT_EQ(seen->RsfHost, region.RsfHost);
    EXPECT_EQ(seen->IovipHost, c.ioHost);
    EXPECT_EQ(seen->CdnUpHosts, std::vector<std::string>{store.Host()});
  }
  EXPECT_NE(Zone::ZONE_CN_South().ApiHost, Zone::ZONE_AS_Singapore().ApiHost);
}

}  // namespace
}  // namespace quorvel::QiNiuTools
