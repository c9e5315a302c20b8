// Uploads end to end against our own object store over HTTPS on loopback: the zone query (both
// forms) and its cache, the signed form, retries and other hosts, and every way the store or the
// zone query can refuse, each of which reaches the caller with its cause.
#include "net/cloud_upload/qiniu_upload.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "net/cloud_upload/cloud_upload_settings.h"
#include "net/cloud_upload/crc32.h"
#include "net/cloud_upload/zone_helper.h"
#include "platform/json/json.h"
#include "platform/http/http.h"
#include "servers/free_port.h"
#include "servers/object_store_server.h"
#include "servers/test_certificate.h"
#include "support/temp_folder.h"
#include "support/test_env.h"
#include "upload_fixture.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {
namespace {

using test::kAccessKey;
using test::kSecretKey;

// Runs whole uploads through QiNiuUpLoad against a local store that also answers the zone query,
// then compares what the caller was told with what the store saw. Upload starts one upload, waits
// until it has settled and hands back the reply and the causes of failure. Zone replies are cached
// by the client, so a step that needs a fresh query uses a bucket name not used before. The
// settings and the zone clock are shared static state: a change made by a test holds for the steps
// after it.
class QiNiuUpLoadTest : public test::UploadFixture {
 protected:
  // Causes are collected in a list, so a failure handler called twice shows as two entries. An
  // upload that went well has a reply and an empty list.
  struct Outcome {
    std::optional<std::string> reply;
    std::vector<std::string> causes;
  };
  // Starts one upload and waits until every request it made has completed.
  Outcome Upload(std::string_view fileName, std::string_view scope, const Bytes& data,
                 std::string_view secretKey = kSecretKey) {
    // Both handlers keep a share of the outcome, so one that runs late still has a valid place to
    // write.
    auto out = std::make_shared<Outcome>();
    QiNiuUpLoad::UpLoad(kAccessKey, secretKey, fileName, scope, data,
                        [out](const std::string& reply) { out->reply = reply; },
                        [out](const std::string& cause) { out->causes.push_back(cause); });
    EXPECT_TRUE(Settle());
    return *out;
  }
  std::vector<ObjectStoreServer::Upload> Forms() const { return Kind("form"); }
};

TEST_F(QiNiuUpLoadTest, StoresTheFileAndAsksForTheZoneOnce) {
  const Bytes data = SomeBytes(200 * 1024);
  const Outcome first = Upload("photos/1.bin", "bucket-once", data);
  ASSERT_TRUE(first.reply);
  EXPECT_TRUE(first.causes.empty());
  const std::string content(data.begin(), data.end());
  // The caller gets the store's JSON text unchanged, so it is compared as a string, member order
  // included.
  EXPECT_EQ(*first.reply, R"({"hash":")" + ObjectStoreServer::Etag(content) + R"(","key":"photos/1.bin"})");
  EXPECT_EQ(store.Object("bucket-once", "photos/1.bin"), content);

  const auto uploads = Forms();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].key, "photos/1.bin");
  EXPECT_EQ(uploads[0].fileName, "photos/1.bin") << "the object key is also the file's name";
  EXPECT_EQ(uploads[0].authorization, "") << "a form upload carries its token in the form only";
  EXPECT_EQ(uploads[0].crc32, std::to_string(CRC32::CheckSumBytes(ByteSpan(data))));

  const Outcome second = Upload("photos/2.bin", "bucket-once", SomeBytes(10));
  EXPECT_TRUE(second.reply);
  EXPECT_TRUE(store.Object("bucket-once", "photos/2.bin"));
  using Query = ObjectStoreServer::ZoneQuery;
  // The full list is compared after two uploads to the same bucket: a second query, or one with
  // another version or key, would fail here.
  const std::vector<Query> once{Query{"v2", kAccessKey, "bucket-once"}};
  EXPECT_EQ(store.ZoneQueries(), once) << "the second took the cache";
}

TEST_F(QiNiuUpLoadTest, ScopeWithAColonNamesTheBucketBeforeIt) {
  // The policy then allows the key "extra:k.txt" only, which the store holds against the form's key.
  const Outcome out = Upload("k.txt", "bucket-colon:extra", SomeBytes(5));
  // The scope is cut at the colon for the query alone: "bucket-colon:extra" asks for the zone of
  // "bucket-colon", while the policy keeps the whole text.
  ASSERT_EQ(store.ZoneQueries().size(), 1u);
  EXPECT_EQ(store.ZoneQueries()[0].bucket, "bucket-colon");
  ASSERT_EQ(out.causes.size(), 1u);
  EXPECT_NE(out.causes[0].find("status 403: key doesn't match with scope"), std::string::npos) << out.causes[0];
}

TEST_F(QiNiuUpLoadTest, RefusalsReachTheFailureHandlerWithTheirCauseAndNoSecret) {
  struct Case {
    const char* bucket;
    const char* secretKey;
    // In seconds. Two hours ahead is enough to make a token signed just now count as expired.
    std::int64_t storeClockAhead;
    const char* refusal;
  } cases[] = {
      {"bucket-tampered", "another-secret", 0, "bad token"},
      {"bucket-expired", kSecretKey, 2 * 3600, "token out of date"},
  };
  for (const Case& c : cases) {
    // The store quotes the token it refused: neither a log line nor the cause may repeat it.
    store.SetEchoToken(true);
    // Set for each row, before the upload, so that the first row runs with no offset at all.
    store.SetClockOffset(c.storeClockAhead);
    const Outcome out = Upload("f.bin", c.bucket, SomeBytes(64), c.secretKey);
    EXPECT_FALSE(out.reply) << c.bucket;
    ASSERT_EQ(out.causes.size(), 1u) << c.bucket;
    EXPECT_NE(out.causes[0].find("status 401"), std::string::npos) << out.causes[0];
    EXPECT_NE(out.causes[0].find(c.refusal), std::string::npos) << out.causes[0];
    EXPECT_FALSE(store.Object(c.bucket, "f.bin"));
    ASSERT_EQ(Forms().size(), 1u) << "a refusal is not tried again";
    const std::string echoed = Forms().back().reply;
    // Cuts out what stands between "(token " and the next ")"; 7 is the length of that opening
    // text. In "bad (token a:b:c)" the opening is at 4 and the bracket at 16, so 16 - 4 - 7 = 5
    // characters from 11 on give "a:b:c".
    const std::string token = echoed.substr(echoed.find("(token ") + 7, echoed.find(')') - echoed.find("(token ") - 7);
    // A token has three parts joined by two colons. Without this check a wrong cut would leave
    // some other text, and not finding that in the logs would prove nothing.
    ASSERT_EQ(std::count(token.begin(), token.end(), ':'), 2) << echoed;
    // The middle part, between the first and the last colon: for "a:b:c" that is "b".
    const std::string signature = token.substr(token.find(':') + 1, token.rfind(':') - token.find(':') - 1);
    // The signature is searched for by itself too, because a message holding only a piece of the
    // token would pass the search for the whole.
    for (const std::string& secret : {std::string(c.secretKey), token, signature}) {
      EXPECT_FALSE(env.logs.Contains(secret)) << secret;
      EXPECT_EQ(out.causes[0].find(secret), std::string::npos) << secret;
    }
    EXPECT_TRUE(env.logs.Contains("upload of f.bin refused by " + store.Host() + " with status 401"));
    // The next row again expects exactly one form, so the record of this one has to go first.
    ResetStore();
  }
}

TEST_F(QiNiuUpLoadTest, FailedZoneQueriesReachTheFailureHandler) {
  struct Case {
    const char* bucket;
    int status;
    const char* body;
    const char* cause;
    std::size_t queries;  // a 5xx is asked twice
  } cases[] = {
      {"bucket-z500", 500, R"({"error":"down"})", "status 500: down", 2},
      {"bucket-z404", 404, R"({"error":"no such bucket"})", "status 404: no such bucket", 1},
      {"bucket-znull", 200, "null", "zone reply: null", 1},
      {"bucket-zbroken", 200, "{", "zone reply: ", 1},
      {"bucket-znoup", 200, R"({"io":{"src":{"main":["io.test"]}}})", "zone reply: no up.src or up.acc", 1},
      {"bucket-zempty", 200, R"({"io":{"src":{"main":["io.test"]}},"up":{"src":{"main":["a"]},"acc":{"main":[]}}})",
       "up.acc.main is empty", 1},
      {"bucket-zhost", 200,
       R"({"io":{"src":{"main":["io.test"]}},"up":{"src":{"main":["a"]},"acc":{"main":["127.0.0.1:9/steal?"]}}})",
       "up.acc.main holds a bad host", 1},
  };
  for (const Case& c : cases) {
    // Must come before the upload, whose first request is the zone query.
    store.SetZoneReply(c.status, c.body);
    const Outcome out = Upload("f.bin", c.bucket, SomeBytes(8));
    EXPECT_FALSE(out.reply) << c.bucket;
    ASSERT_EQ(out.causes.size(), 1u) << c.bucket;
    EXPECT_TRUE(out.causes[0].starts_with("zone query failed: ")) << out.causes[0];
    EXPECT_NE(out.causes[0].find(c.cause), std::string::npos) << out.causes[0];
    // The bucket is new in each row, so the count starts with a real query and not with a cached
    // reply.
    EXPECT_EQ(store.ZoneQueries().size(), c.queries) << c.bucket;
    EXPECT_TRUE(env.logs.Contains("ZoneHelper Error!"));
    ResetStore();
  }
  EXPECT_TRUE(store.Uploads().empty());

  // Nothing listening where the zone service should be.
  CloudUploadSettings settings = CloudUploadSettings::Current();
  // A port found free, with no server started on it, so the query fails at the connection and
  // there is no status to report. The cause has to name the host that was asked.
  settings.zoneQueryHost = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
  CloudUploadSettings::Set(settings);
  const Outcome out = Upload("f.bin", "bucket-znoserver", SomeBytes(8));
  ASSERT_EQ(out.causes.size(), 1u);
  EXPECT_NE(out.causes[0].find("zone query to " + settings.zoneQueryHost + " failed: Error"), std::string::npos)
      << out.causes[0];
}

TEST_F(QiNiuUpLoadTest, ServerErrorsAndCutsAreTriedOnceMoreThenOnTheNextHost) {
  // Stands for a host that is down: a try there fails without leaving a trace in the store's
  // records.
  const std::string dead = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
  struct Case {
    const char* name;
    // Kept as a function because it may run only after ResetStore, at the start of the row's turn.
    std::function<void()> fault;
    bool stored;
    std::vector<int> statuses;  // what the store answered each form it saw (a cut reply counts as 200)
  } cases[] = {
      {"5xx once", [&] { store.FailNext(1, 503); }, true, {503, 200}},
      {"cut once", [&] { store.CutNext(1); }, true, {200, 200}},
      {"5xx on every try", [&] { store.FailNext(10, 502); }, false, {502, 502}},
      {"dead accelerated host", [&] { store.SetUpHosts({dead}, {store.Host()}, {}); }, true, {200}},
      {"dead hosts but the backup", [&] { store.SetUpHosts({dead}, {dead}, {store.Host()}); }, true, {200}},
      {"refused at once", [&] { store.FailNext(1, 400); }, false, {400}},
  };
  // Numbers the buckets, so that each row asks for its zone again. With a cached zone the host
  // lists set by a fault would never reach the client.
  int n = 0;
  for (const Case& c : cases) {
    ResetStore();
    c.fault();
    const std::string bucket = "bucket-retry-" + std::to_string(n++);
    const Outcome out = Upload("r.bin", bucket, SomeBytes(100));
    EXPECT_EQ(out.reply.has_value(), c.stored) << c.name;
    EXPECT_EQ(out.causes.size(), c.stored ? 0u : 1u) << c.name;
    EXPECT_EQ(store.Object(bucket, "r.bin").has_value(), c.stored) << c.name;
    std::vector<int> statuses;
    for (const auto& u : Forms()) statuses.push_back(u.status);
    // A cut reply shows as {200, 200}: the store took the form, the client saw no answer and sent
    // it again. Ten failures are prepared for "5xx on every try" but two are used up, so the
    // client repeats once and stops. Rows with dead hosts show a single 200, since the earlier
    // tries never arrived, and a 400 is not repeated.
    EXPECT_EQ(statuses, c.statuses) << c.name;
  }
}

TEST_F(QiNiuUpLoadTest, ZoneRepliesAreKeptForTheirTtl) {
  auto now = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
  // The clock hands out the shared time point, so the loop below moves time on by changing *now,
  // without any waiting.
  ZoneHelper::SetClock([now] { return *now; });
  store.SetZoneTtl(60);
  // The waits add up and queries is a running total. With a lifetime of 60 seconds the uploads
  // fall at 0, 59, 61 and 91: 59 still uses the first reply, 61 asks again, and 91 is within the
  // 60 seconds of that second reply.
  struct Step {
    std::chrono::seconds later;
    std::size_t queries;
  } steps[] = {{std::chrono::seconds(0), 1}, {std::chrono::seconds(59), 1}, {std::chrono::seconds(2), 2},
               {std::chrono::seconds(30), 2}};
  int n = 0;
  for (const Step& s : steps) {
    *now += s.later;
    EXPECT_TRUE(Upload("t" + std::to_string(n++), "bucket-ttl", SomeBytes(4)).reply);
    EXPECT_EQ(store.ZoneQueries().size(), s.queries) << n;
  }
  // Takes the test clock out again, or later tests in this process would see a time that stands
  // still.
  ZoneHelper::SetClock({});
}

TEST_F(QiNiuUpLoadTest, TheConfigurationChoosesTheZoneQueryForm) {
  for (const char* form : {"v4", "v2"}) {
    // Goes through JSON text and FromJson, so the names of the configuration members are covered
    // as well as the two values.
    const auto json = JsonValue::Parse(StringUtils::LinkText(R"({"zoneQueryHost":")", store.Host(), R"(","zoneQuery":")",
                                                             form, R"("})"));
    auto settings = CloudUploadSettings::FromJson(*json);
    ASSERT_TRUE(settings);
    CloudUploadSettings::Set(*settings);
    ResetStore();
    // One bucket for each form; with a shared one the v2 round could be served from the reply
    // cached by the v4 round and would send no query.
    const std::string bucket = std::string("bucket-form-") + form;
    EXPECT_TRUE(Upload("q.bin", bucket, SomeBytes(16)).reply) << form;
    ASSERT_EQ(store.ZoneQueries().size(), 1u);
    EXPECT_EQ(store.ZoneQueries()[0].version, form);
    EXPECT_TRUE(store.Object(bucket, "q.bin"));
  }
  // The v4 reply's backup hosts are tried last.
  store.SetUpHosts({"127.0.0.1:" + std::to_string(FreeLoopbackPort())}, {}, {store.Host()});
  // The loop ended with v2 in force, so v4 has to be chosen again before the last upload.
  CloudUploadSettings settings = CloudUploadSettings::Current();
  settings.zoneQuery = "v4";
  CloudUploadSettings::Set(settings);
  // The first host is dead and the second list is empty, so a reply can come only by way of the
  // backup host.
  EXPECT_TRUE(Upload("q.bin", "bucket-form-v4-backup", SomeBytes(16)).reply);
}

TEST_F(QiNiuUpLoadTest, ZoneQueryCarriesTheBucketAsOneValue) {
  // Unescaped, "&" would end the bucket at "b" and start a second ak parameter, and "#" would cut
  // off the rest. The space and "=" have to survive as well.
  const std::string bucket = "b&ak=other bucket#x";
  bool called = false;
  ZoneHelper::QueryZone(kAccessKey, bucket, [&](const Zone&) { called = true; });
  ASSERT_TRUE(env.PumpUntil([&] { return called; }));
  using Query = ObjectStoreServer::ZoneQuery;
  // The store must read back the full name as the bucket, and the access key must still be the
  // real one.
  const std::vector<Query> one{Query{"v2", kAccessKey, bucket}};
  EXPECT_EQ(store.ZoneQueries(), one);
}

// The region is found from marks in the io host's name, and a name with none of them falls back to
// z0. The region then supplies the management hosts.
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
    // A bucket for each region, so the zone is built from this row's io host and not taken from
    // the cache.
    ZoneHelper::QueryZone(kAccessKey, std::string("bucket-region-") + c.region, [&](const Zone& z) { seen = z; });
    ASSERT_TRUE(env.PumpUntil([&] { return seen.has_value(); })) << c.ioHost;
    const Zone& region = CloudUploadSettings::Current().Region(c.region);
    EXPECT_EQ(seen->ApiHost, region.ApiHost) << c.ioHost;
    EXPECT_EQ(seen->RsHost, region.RsHost);
    EXPECT_EQ(seen->RsfHost, region.RsfHost);
    // The io host and the upload hosts are taken from the reply itself, not from the region's
    // settings.
    EXPECT_EQ(seen->IovipHost, c.ioHost);
    EXPECT_EQ(seen->CdnUpHosts, std::vector<std::string>{store.Host()});
  }
  // If these two had the same API host, taking one region for the other would pass that comparison
  // unseen.
  EXPECT_NE(Zone::ZONE_CN_South().ApiHost, Zone::ZONE_AS_Singapore().ApiHost);
}

}  // namespace
}  // namespace quorvel::QiNiuTools
