// The test store refuses what the real store refuses, so the client tests that lean on it mean
// something: damaged bodies, tokens that disagree, parts out of order or missing, forgotten uploads.
#include <gtest/gtest.h>

#include "net/cloud_upload/auth.h"
#include "net/cloud_upload/base64.h"
#include "net/cloud_upload/crc32.h"
#include "net/cloud_upload/put_policy.h"
#include "platform/crypto/crypto.h"
#include "platform/json/json.h"
#include "upload_fixture.h"

namespace quorvel::QiNiuTools {
namespace {

using test::kAccessKey;
using test::kSecretKey;

// Talks to the test object store with requests built here by hand, so that each refusal shows as a
// status and an error body. Form posts a whole object in one request and V2 makes the multipart
// calls; both sign with Token and go out through Send, which pumps the environment until the
// answer is there. The store's hash is checked against fixed values and also serves to build the
// part lists. The rows of the multipart table share one upload, so they depend on their order.
class ObjectStoreServerTest : public test::UploadFixture {
 protected:
  // The scopes passed in here are bucket and key together, such as b:plain, which ties the token
  // to that one object.
  std::string Token(const std::string& scope) const {
    PutPolicy policy;
    policy.scope = scope;
    policy.SetExpires(3600);
    return Auth::CreateUploadToken(Mac(kAccessKey, kSecretKey), policy.ToJsonString());
  }
  // Status 0 stands for a request that ended without any response, or for none in time.
  struct Answer {
    int status{0};
    std::string body;
  };
  // The answer sits in a shared optional that the handler also holds, so a handler that runs after
  // the wait has given up still writes to live memory. A null response is stored as an empty
  // Answer, which ends the wait as well.
  Answer Send(const std::shared_ptr<HttpRequest>& request) {
    auto answer = std::make_shared<std::optional<Answer>>();
    request->SetCompletionHandler([answer](HttpRequest&, HttpResponse* response) {
      *answer = response ? Answer{response->statusCode(), response->DataAsText()} : Answer{};
    });
    request->Send();
    EXPECT_TRUE(env.PumpUntil([&] { return answer->has_value(); }));
    return answer->value_or(Answer{});
  }
  // The form's own token is made for b:key whatever the caller passes, so a disagreement comes in
  // through the authorization argument alone. An empty crc or authorization leaves the field or
  // header out; it is not sent empty.
  Answer Form(const std::string& key, const std::string& content, const std::string& crc,
              const std::string& authorization) {
    auto request = HttpRequest::Create("https://" + store.Host() + "/", HttpMethod::Post);
    if (!authorization.empty()) request->SetHeader("Authorization", authorization);
    HttpForm form;
    form.AddField("key", key);
    form.AddField("token", Token("b:" + key));
    if (!crc.empty()) form.AddField("crc32", crc);
    form.AddBinaryData("file", Bytes(content.begin(), content.end()), key);
    request->SetForm(std::move(form));
    return Send(request);
  }
  // The text in rest follows /uploads and picks the call: empty starts an upload, "/id/1" puts
  // part 1 and "/id" joins the parts. The key is one path segment, hence its URL-safe Base64 form.
  // Without md5 no Content-MD5 header is sent.
  Answer V2(HttpMethod method, const std::string& key, const std::string& rest, const std::string& body,
            const std::string& md5 = {}) {
    auto request = HttpRequest::Create("https://" + store.Host() + "/buckets/b/objects/" +
                                           Base64::UrlSafeBase64Encode(std::string_view(key)) + "/uploads" + rest,
                                       method);
    request->SetHeader("Authorization", "UpToken " + Token("b:" + key));
    if (!md5.empty()) request->SetHeader("Content-MD5", md5);
    request->SetRawData(std::string_view(body));
    return Send(request);
  }
  static std::string Md5(const std::string& data) { return Crypto::ToHex(Crypto::Md5Digest(AsBytes(data)), false); }
  // Text that does not parse, a missing member and a member that is no string all give an empty
  // string. An expected error of "" therefore means only that no error text was found; the status
  // has to be checked beside it.
  static std::string Member(const std::string& json, const char* key) {
    const auto parsed = JsonValue::Parse(json);
    const JsonValue* v = parsed ? parsed->Find(key) : nullptr;
    return v && v->isString() ? *v->AsString() : std::string();
  }
};

TEST_F(ObjectStoreServerTest, FormUploadsAreCheckedLikeTheStoreChecksThem) {
  const std::string body = "hello store";
  const std::string crc = std::to_string(CRC32::CheckSumBytes(AsBytes(body)));
  struct Case {
    const char* key;
    std::string crc;
    std::function<std::string(const std::string&)> authorization;  // of the form's token
    int status;
    const char* error;
  } cases[] = {
      {"plain", crc, [](auto&) { return std::string(); }, 200, ""},
      {"no-crc", "", [](auto&) { return std::string(); }, 200, ""},
      {"damaged", std::to_string(CRC32::CheckSumBytes(AsBytes("hello stork"))), [](auto&) { return std::string(); }, 406,
       "crc32 not match"},
      {"crc-not-a-number", "12ab", [](auto&) { return std::string(); }, 406, "crc32 not match"},
      {"agreeing", crc, [](const std::string& t) { return "UpToken " + t; }, 200, ""},
      {"disagreeing", crc, [this](auto&) { return "UpToken " + Token("b:other"); }, 401,
       "Authorization differs from the form's token"},
  };
  for (const Case& c : cases) {
    const Answer a = Form(c.key, body, c.crc, c.authorization(Token(std::string("b:") + c.key)));
    EXPECT_EQ(a.status, c.status) << c.key << " " << a.body;
    EXPECT_EQ(Member(a.body, "error"), c.error) << c.key;
    // A refused form must leave no object behind. Each row has its own key, so an object stored by
    // an earlier row cannot hide a failure.
    EXPECT_EQ(store.Object("b", c.key).has_value(), c.status == 200) << c.key;
    EXPECT_EQ(store.Uploads().back().status, c.status) << "the status as answered";
  }
  EXPECT_EQ(Member(Form("hash", body, "", "").body, "hash"), ObjectStoreServer::Etag(body));
}

TEST(ObjectStoreHash, IsTheStoresOwn) {
  // The store's published hash of an empty file; two blocks checked against a separate computation.
  EXPECT_EQ(ObjectStoreServer::Etag(""), "Fto5o-5ea0sNMlW_75VgGJCv2AcJ");
  // One byte past 4 MiB is the shortest input that needs a second block.
  EXPECT_EQ(ObjectStoreServer::Etag(std::string(4 * 1024 * 1024, 'a') + "b"), "lpVXp3RLT7YisM98iQR-0BSJTzXF");
}

TEST_F(ObjectStoreServerTest, MultipartUploadsRefuseDamagedMissingAndForgottenParts) {
  // The two sizes lie on either side of the store's limit for a part that is not the last: 1 MiB
  // may be followed by another part, 4 bytes may not.
  const std::string big(1024 * 1024, 'a'), small = "tail";
  const Answer start = V2(HttpMethod::Post, "k", "", "");
  ASSERT_EQ(start.status, 200) << start.body;
  // Read before the table is built, because the rows put the id into their paths.
  const std::string id = Member(start.body, "uploadId");
  ASSERT_FALSE(id.empty());

  // The rows run in order on the same upload. Parts 1 and 2 are first stored small, so the join
  // fails on part 1; then part 1 is sent again at full size and replaces the small one. The two
  // joins after that fail on their lists alone.
  struct Case {
    const char* name;
    HttpMethod method;
    std::string rest, body, md5;
    int status;
    const char* error;
  } cases[] = {
      {"damaged part", HttpMethod::Put, "/" + id + "/1", big, Md5(big + "x"), 400, "Content-MD5 not match"},
      {"part 0", HttpMethod::Put, "/" + id + "/0", small, "", 400, "invalid partNumber"},
      {"unknown upload", HttpMethod::Put, "/nosuchid/1", small, "", 612, "no such uploadId"},
      {"small first part", HttpMethod::Put, "/" + id + "/1", small, Md5(small), 200, ""},
      {"last part", HttpMethod::Put, "/" + id + "/2", small, Md5(small), 200, ""},
      {"too small to join", HttpMethod::Post, "/" + id, "", "", 400, "part too small"},
      {"good first part", HttpMethod::Put, "/" + id + "/1", big, Md5(big), 200, ""},
      {"parts out of order", HttpMethod::Post, "/" + id, "", "", 400, "invalid part order"},
      {"a missing part", HttpMethod::Post, "/" + id, "", "", 400, "part not found"},
  };
  // Not const: the join rows get their bodies here, since these contain hashes worked out at run
  // time.
  for (Case& c : cases) {
    const std::string name = c.name;
    if (name == "too small to join")
      c.body = R"({"parts":[{"partNumber":1,"etag":")" + ObjectStoreServer::Etag(small) +
               R"("},{"partNumber":2,"etag":")" + ObjectStoreServer::Etag(small) + R"("}]})";
    // Both hashes are right for the parts now stored, so the order is the one thing left to
    // refuse.
    if (name == "parts out of order")
      c.body = R"({"parts":[{"partNumber":2,"etag":")" + ObjectStoreServer::Etag(small) +
               R"("},{"partNumber":1,"etag":")" + ObjectStoreServer::Etag(big) + R"("}]})";
    // Part 3 was never sent, so its made-up hash is not what the refusal is about.
    if (name == "a missing part")
      c.body = R"({"parts":[{"partNumber":1,"etag":")" + ObjectStoreServer::Etag(big) + R"("},{"partNumber":3,"etag":"z"}]})";
    const Answer a = V2(c.method, "k", c.rest, c.body, c.md5);
    EXPECT_EQ(a.status, c.status) << c.name << " " << a.body;
    EXPECT_EQ(Member(a.body, "error"), c.error) << c.name;
    if (c.status == 200 && c.method == HttpMethod::Put) EXPECT_EQ(Member(a.body, "md5"), Md5(c.body)) << c.name;
  }
  // The join succeeds after three refused ones, so a refusal must leave the upload and its parts
  // in place.
  const Answer done = V2(HttpMethod::Post, "k", "/" + id,
                         R"({"parts":[{"partNumber":1,"etag":")" + ObjectStoreServer::Etag(big) +
                             R"("},{"partNumber":2,"etag":")" + ObjectStoreServer::Etag(small) + R"("}]})");
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(store.Object("b", "k"), big + small);
  EXPECT_EQ(Member(done.body, "hash"), ObjectStoreServer::Etag(big + small));
  // The same 612 as for an id that never existed.
  EXPECT_EQ(V2(HttpMethod::Put, "k", "/" + id + "/3", small, Md5(small)).status, 612) << "a joined upload is gone";
}

}  // namespace
}  // namespace quorvel::QiNiuTools
