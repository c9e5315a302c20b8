// Tokens and signatures: what the object store recomputes must come out byte for byte the same.
#include <gtest/gtest.h>

#include "net/cloud_upload/auth.h"
#include "net/cloud_upload/base64.h"
#include "net/cloud_upload/put_policy.h"
#include "net/cloud_upload/signature.h"
#include "net/cloud_upload/unix_timestamp.h"
#include "net/cloud_upload/up_token.h"
#include "util/string_utils.h"

namespace quorvel::QiNiuTools {
namespace {

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(CloudBase64, UrlSafeAlphabetKeepsPadding) {
  // The bits 11111011 11111111 split into 62, 63 and 60, the last filled up with two zero bits. 62
  // and 63 are the two places where the URL-safe alphabet differs, giving "-" and "_"; 60 is "8",
  // and one "=" completes the group of four.
  const std::uint8_t highBytes[] = {0xfb, 0xff};
  EXPECT_EQ(Base64::UrlSafeBase64Encode(ByteSpan(highBytes)), "-_8=");
  EXPECT_EQ(Base64::UrlSafeBase64Encode(std::string_view("a")), "YQ==");
  // The two-argument form joins bucket and key with ":" before it encodes them.
  EXPECT_EQ(Base64::UrlSafeBase64Encode("b", "k"), Base64::UrlSafeBase64Encode(std::string_view("b:k")));
  EXPECT_EQ(Base64::UrlsafeBase64Decode("-_8="), Bytes(std::begin(highBytes), std::end(highBytes)));
  EXPECT_THROW((void)Base64::UrlsafeBase64Decode("not base64!"), std::invalid_argument);
}

TEST(CloudSignature, SignsWithHmacSha1OfTheSecretKey) {
  // RFC 2202, test case 2, as URL-safe Base64.
  const Signature sig(Mac("ak", "Jefe"));
  EXPECT_EQ(sig.encodedSign(std::string_view("what do ya want for nothing?")), "7_zfauXrL6LSdBbV8YTfnCWafHk=");
  EXPECT_EQ(sig.Sign(std::string_view("what do ya want for nothing?")), "ak:7_zfauXrL6LSdBbV8YTfnCWafHk=");
  const std::string encoded = Base64::UrlSafeBase64Encode(std::string_view("data"));
  // The signature covers the encoded text, not the raw data, and the same encoded text follows it
  // so that the receiver can check it without encoding again.
  EXPECT_EQ(sig.SignWithData(std::string_view("data")), "ak:" + sig.encodedSign(encoded) + ":" + encoded);

  // A request signs its path and query, a line feed, and the body only when there is one.
  EXPECT_EQ(sig.SignRequest("https://rs.store.test/move/a?x=1", "body"), sig.Sign(std::string_view("/move/a?x=1\nbody")));
  // The line feed is signed even when the body is empty, while scheme and host stay out of the
  // signed text.
  EXPECT_EQ(sig.SignRequest("https://rs.store.test/stat", ""), sig.Sign(std::string_view("/stat\n")));
  const Auth auth(Mac("ak", "Jefe"));
  EXPECT_EQ(auth.CreateManageToken("https://rs.store.test/stat"), "QBox " + sig.Sign(std::string_view("/stat\n")));
  EXPECT_EQ(auth.CreateStreamManageToken("d"), "Qiniu " + sig.SignWithData(std::string_view("d")));
  // The static form signs the raw text and sends the signature alone; the member form above signs
  // the encoded text and appends it. The two give different tokens for the same input and cannot
  // stand in for each other.
  EXPECT_EQ(Auth::CreateStreamManageToken(Mac("ak", "Jefe"), "d"), "Qiniu " + sig.Sign(std::string_view("d")));
}

TEST(CloudUploadToken, PolicyThenSignatureThenAccessKey) {
  PutPolicy policy;
  policy.scope = "bucket:photos/1.jpg";
  policy.deadline = 1893456000;
  const std::string json = policy.ToJsonString();
  // The whole text is compared because the signature covers these exact bytes: field order
  // matters, and fields that were not set are left out.
  EXPECT_EQ(json, R"({"scope":"bucket:photos/1.jpg","deadline":1893456000})") << "a set deadline stays";

  const std::string token = Auth::CreateUploadToken(Mac("AK", "SK"), json);
  const auto parts = StringUtils::StringSplit(token, ":");
  // The parts are indexed below, so a wrong count must stop the test here. URL-safe Base64 has no
  // ":", so the split finds just the two separators.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "AK");
  EXPECT_EQ(Text(Base64::UrlsafeBase64Decode(parts[2])), json);
  EXPECT_EQ(parts[1], Signature(Mac("AK", "SK")).encodedSign(parts[2]));

  PutPolicy fresh;
  // ToJsonString writes the deadline into the policy when none is set. Reading the clock before
  // and after the call brackets the value, so a second that ticks over in between does not fail
  // the test.
  const std::int64_t before = UnixTimestamp::GetUnixTimestamp(3600);
  (void)fresh.ToJsonString();
  EXPECT_GE(fresh.deadline, before) << "a fresh policy is valid for an hour";
  EXPECT_LE(fresh.deadline, UnixTimestamp::GetUnixTimestamp(3600));
}

TEST(CloudUploadToken, ReadsAccessKeyAndBucketBack) {
  const auto token = [](std::string_view ak, std::string_view policyJson) {
    return Auth::CreateUploadToken(Mac(std::string(ak), "SK"), policyJson);
  };
  // The access key needs exactly three parts: "A:K" makes four and "AK:sig" two, so both readers
  // give nothing. A policy that cannot be decoded, cannot be parsed or has no scope costs the
  // bucket alone. The bucket ends at the first ":" of the scope, so "b:x:k" gives "b".
  struct Case {
    std::string token;
    std::optional<std::string> accessKey;
    std::optional<std::string> bucket;
  } cases[] = {
      {token("AK", R"({"scope":"b:k","deadline":1})"), "AK", "b"},
      {token("AK", R"({"scope":"b:x:k","deadline":1})"), "AK", "b"},  // a ":" in the bucket part
      {token("AK", R"({"scope":"b","deadline":1})"), "AK", "b"},
      {token("A:K", R"({"scope":"b:k","deadline":1})"), std::nullopt, std::nullopt},
      {token("AK", R"({"deadline":1})"), "AK", std::nullopt},
      {token("AK", "not json"), "AK", std::nullopt},
      {"AK:sig:***", "AK", std::nullopt},
      {"AK:sig", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpToken::GetAccessKeyFromUpToken(c.token), c.accessKey) << c.token;
    EXPECT_EQ(UpToken::GetBucketFromUpToken(c.token), c.bucket) << c.token;
  }
}

}  // namespace
}  // namespace quorvel::QiNiuTools
