// The store vendor's own Node client as a peer: its uploads (form, resumable in parts, and its
// zone query) against our test store, and its tokens and signatures against ours over a table of
// cases. scripts/setup installs the client, pinned, into tests/cloud_upload/sdk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "net/cloud_upload/auth.h"
#include "net/cloud_upload/put_policy.h"
#include "net/cloud_upload/signature.h"
#include "platform/fs/file_system.h"
#include "platform/json/json.h"
#include "support/child_process.h"
#include "upload_fixture.h"

namespace quorvel::QiNiuTools {
namespace {

using test::kAccessKey;
using test::kSecretKey;

// Uses the store vendor's Node client as a reference in two ways: two tests let it upload files to
// the test store and check the stored bytes and the kinds of request, and the third gives it a
// table of inputs and compares its tokens with ours. Node runs a script from the sdk folder as a
// child process and parses all of its stdout as one JSON value, so a script must print nothing
// else there. The folder is looked up beside this source file, through __FILE__.
const std::string kSdk = (std::filesystem::path(__FILE__).parent_path() / "sdk").string();

class VendorClientTest : public test::UploadFixture {
 protected:
  void SetUp() override {
    UploadFixture::SetUp();
    // A fatal failure here skips the test body, so a missing client gives this one message instead
    // of a failed script run; TearDown still runs.
    ASSERT_TRUE(std::filesystem::exists(kSdk + "/node_modules/qiniu/package.json"))
        << "the store's Node client is missing: run scripts/setup";
    // The client trusts our store's certificate, and keeps its zone cache in a folder of this test.
    setenv("NODE_EXTRA_CA_CERTS", s_cert->certificateFile.c_str(), 1);
    setenv("TMPDIR", scratch.path().c_str(), 1);
  }
  void TearDown() override {
    // The variables belong to the whole test process, so later tests and their children would
    // inherit them, along with a scratch folder that is gone by then.
    unsetenv("NODE_EXTRA_CA_CERTS");
    unsetenv("TMPDIR");
    UploadFixture::TearDown();
  }
  // Runs one of the client scripts; its printed JSON.
  JsonValue Node(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/env", "node"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess node(argv);
    const int code = node.Wait(std::chrono::seconds(120));
    EXPECT_EQ(code, 0) << node.Stderr();
    // ASSERT macros need a void function, and this one returns a value, so a bad exit code or bad
    // JSON is recorded with EXPECT and the function carries on, at worst returning a default
    // JsonValue. Callers therefore assert that the members they need are present before using
    // them.
    const auto json = JsonValue::Parse(node.Stdout());
    EXPECT_TRUE(json) << node.Stdout() << node.Stderr();
    return json ? *json : JsonValue();
  }
  std::string WriteFile(const std::string& name, std::size_t size) {
    // The size doubles as the seed, so files of different sizes also differ in content and a
    // mix-up of two uploads shows.
    const Bytes data = SomeBytes(size, static_cast<unsigned>(size));
    FileSystem::WriteFileAtomic(scratch.Path(name), std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return scratch.Path(name);
  }
  static std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A missing member, or one that is not a string, gives an empty string, so a bad reply shows up
  // as a failed comparison rather than a null dereference.
  static std::string Text(const JsonValue& object, std::string_view key) {
    const JsonValue* v = object.Find(key);
    return v && v->isString() ? *v->AsString() : std::string();
  }

  TempFolder scratch;
};

TEST_F(VendorClientTest, ItsUploadsAndZoneQueryStoreTheRightBytes) {
  const std::string form = WriteFile("form.bin", 300 * 1024 + 3);
  // 9 MiB + 77 bytes at the 4 MiB part size set below gives two full parts and a third of 1 MiB +
  // 77, the three part requests checked at the end.
  const std::string resume = WriteFile("resume.bin", 9 * 1024 * 1024 + 77);
  JsonValue args = JsonValue::Object();
  args.Set("ucHost", store.Host());
  args.Set("ak", kAccessKey);
  args.Set("sk", kSecretKey);
  args.Set("bucket", "peer-bucket");
  args.Set("formKey", "peer/form.bin");
  args.Set("formFile", form);
  args.Set("resumeKey", "peer/中文 resume.bin");
  args.Set("resumeFile", resume);
  args.Set("partSize", 4 * 1024 * 1024);
  const JsonValue out = Node({kSdk + "/upload.js", args.Dump()});

  const JsonValue* zone = out.Find("zone");
  ASSERT_TRUE(zone && zone->Find("srcUpHosts")) << out.Dump();
  EXPECT_EQ(zone->Find("srcUpHosts")->Dump(), "[\"" + store.Host() + "\"]");
  ASSERT_FALSE(store.ZoneQueries().empty());
  EXPECT_EQ(store.ZoneQueries()[0].version, "v4");

  for (const auto& [member, key, file] : {std::tuple{"form", "peer/form.bin", form},
                                          std::tuple{"resume", "peer/中文 resume.bin", resume}}) {
    const JsonValue* result = out.Find(member);
    ASSERT_TRUE(result && result->Find("body")) << member << ": " << out.Dump();
    EXPECT_EQ(result->Find("status")->AsInt(), 200) << member;
    EXPECT_EQ(Text(*result->Find("body"), "hash"), ObjectStoreServer::Etag(Content(file))) << member;
    EXPECT_EQ(Text(*result->Find("body"), "key"), key) << member;
    EXPECT_EQ(store.Object("peer-bucket", key), Content(file)) << member;
  }
  // What the client sent is the protocol our stand-in and our client follow.
  const auto forms = Kind("form");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].authorization, "") << "no Authorization on a form upload";
  EXPECT_FALSE(forms[0].crc32.empty()) << "a crc32 with the form";
  EXPECT_EQ(Kind("initiate").size(), 1u);
  EXPECT_EQ(Kind("part").size(), 3u);
  EXPECT_EQ(Kind("complete").size(), 1u);
}

TEST_F(VendorClientTest, ItsV1ResumableUploadStoresTheRightBytes) {
  const std::string file = WriteFile("blocks.bin", 9 * 1024 * 1024 + 5);
  JsonValue args = JsonValue::Object();
  args.Set("ucHost", store.Host());
  args.Set("ak", kAccessKey);
  args.Set("sk", kSecretKey);
  args.Set("bucket", "peer-bucket-v1");
  args.Set("resumeKey", "peer/blocks.bin");
  args.Set("resumeFile", file);
  args.Set("resumeVersion", "v1");
  const JsonValue out = Node({kSdk + "/upload.js", args.Dump()});
  const JsonValue* result = out.Find("resume");
  ASSERT_TRUE(result && result->Find("body")) << out.Dump();
  EXPECT_EQ(result->Find("status")->AsInt(), 200);
  EXPECT_EQ(Text(*result->Find("body"), "hash"), ObjectStoreServer::Etag(Content(file)));
  EXPECT_EQ(store.Object("peer-bucket-v1", "peer/blocks.bin"), Content(file));
  // The v1 protocol works in blocks of 4 MiB: 9 MiB + 5 bytes makes three mkblk requests, and one
  // mkfile joins them.
  EXPECT_EQ(Kind("mkblk").size(), 3u);
  EXPECT_EQ(Kind("mkfile").size(), 1u);
}

TEST_F(VendorClientTest, ItsTokensAndSignaturesAreOurs) {
  struct Upload {
    std::string ak, sk, scope;
    std::int64_t deadline;
  };
  // An upload token carries the policy's JSON text, so ours has to match the client's byte for
  // byte. The scopes aim at places where JSON writers differ: control characters, quotes and
  // backslashes, a slash, U+2028 and U+2029, non-ASCII text and HTML characters.
  const std::vector<Upload> uploads{
      {"AK", "SK", "bucket:photos/1.jpg", 1893456000},
      {"AK", "SK", "bucket", 1893456000},
      {"ak-2", "秘密", "桶:课程/第一课.mp4", 1700000000},
      {"AK", "SK", "b:ctrl\x01\x1f\t\n\r\b\f", 1893456000},
      {"AK", "SK", "b:emoji 😀👩‍🏫", 1893456000},
      {"AK", "SK", "b:quote\"back\\slash/", 1893456000},
      {"AK", "SK", "b:line\u2028sep\u2029", 1893456000},
      {"AK", "SK", "b:k", 2147483647},
      {"AK", "SK", "b:", 1},
      {"AK", "SK", "b:a:b:c", 1893456000},
      {"long-access-key-0123456789abcdef0123456789", "long-secret-key-with-symbols !@#$%^&*()", "b:k", 1893456000},
      {"AK", "SK", "b:<html>&amp;'single'", 1893456000},
  };
  struct Download {
    std::string domain, key;
    std::int64_t deadline;
  };
  const std::vector<Download> downloads{
      {"https://cdn.store.test", "photos/1.jpg", 1893456000},
      {"http://cdn.store.test", "课程/第一课 01.mp4", 1700000000},
      {"https://cdn.store.test", "a?b=1&c=%20", 2147483647},
  };
  struct Manage {
    std::string url, body;
  };
  // URLs that a parser may rewrite before they are signed: dot segments, plain or as %2e,
  // backslashes, an upper-case scheme, user info, tabs and line breaks, characters that need
  // escaping. The last four are not valid URLs: no scheme, no host, a port above 65535 and a space
  // in the host.
  const std::vector<Manage> manages{
      {"https://rs.store.test/stat/YnVja2V0OmtleQ==", ""},
      {"https://rs.store.test", ""},
      {"https://rs.store.test?x=1", ""},
      {"https://rs.store.test/move/a?x=1#frag", "body=1"},
      {"https://rs.store.test/a b/中文?q=a b&c=\"d\"'e'", ""},
      {"https://rs.store.test/a/../b", ""},
      {"https://rs.store.test/a/./b/..", ""},
      {"https://rs.store.test/%2e%2E/x/%2E", ""},
      {"https://rs.store.test\\a\\b", "{\"k\":1}"},
      {"HTTPS://User:Pw@RS.store.test:8443//double//slash?", ""},
      {"  https://rs.store.test/p\t\n/q  ", ""},
      {"https://rs.store.test/{x}`y`<z>|%zz?<a>#`", ""},
      {"http://[::1]:9/p?x=%41", ""},
      {"https://rs.store.test/stat", "x"},
      {"not a url", ""},
      {"https://", ""},
      {"https://rs.store.test:99999/", ""},
      {"https://bad host/", ""},
  };
  JsonValue cases = JsonValue::Object();
  JsonValue list = JsonValue::Array();
  for (const Upload& u : uploads) {
    JsonValue c = JsonValue::Object();
    c.Set("ak", u.ak);
    c.Set("sk", u.sk);
    c.Set("scope", u.scope);
    c.Set("deadline", u.deadline);
    list.Append(std::move(c));
  }
  cases.Set("upload", std::move(list));
  list = JsonValue::Array();
  for (const Download& d : downloads) {
    JsonValue c = JsonValue::Object();
    c.Set("ak", "AK");
    c.Set("sk", "SK");
    c.Set("domain", d.domain);
    c.Set("key", d.key);
    c.Set("deadline", d.deadline);
    list.Append(std::move(c));
  }
  cases.Set("download", std::move(list));
  list = JsonValue::Array();
  for (const Manage& m : manages) {
    JsonValue c = JsonValue::Object();
    c.Set("ak", "AK");
    c.Set("sk", "SK");
    c.Set("url", m.url);
    c.Set("body", m.body);
    list.Append(std::move(c));
  }
  cases.Set("manage", std::move(list));
  FileSystem::WriteFileAtomic(scratch.Path("cases.json"), cases.Dump());
  const JsonValue out = Node({kSdk + "/tokens.js", scratch.Path("cases.json")});
  ASSERT_TRUE(out.Find("upload") && out.Find("download") && out.Find("manage")) << out.Dump();

  // Results are matched to cases by position, so a differing count must stop the test before
  // elements()[i] is read.
  ASSERT_EQ(out.Find("upload")->size(), uploads.size());
  for (std::size_t i = 0; i < uploads.size(); ++i) {
    const Upload& u = uploads[i];
    PutPolicy policy;
    policy.scope = u.scope;
    // The cast keeps 32 bits: 2147483647 in the table is the largest deadline that passes through
    // unchanged, so a later one cannot be added as a case here.
    policy.deadline = static_cast<std::int32_t>(u.deadline);
    EXPECT_EQ(Auth::CreateUploadToken(Mac(u.ak, u.sk), policy.ToJsonString()),
              Text(out.Find("upload")->elements()[i], "token"))
        << u.scope;
  }
  ASSERT_EQ(out.Find("download")->size(), downloads.size());
  for (const JsonValue& d : out.Find("download")->elements()) {
    ASSERT_FALSE(Text(d, "signed").empty()) << d.Dump();
    // Signs the URL the client's script reports, so this compares the signature alone and not how
    // a download URL is put together.
    EXPECT_EQ(Auth(Mac("AK", "SK")).CreateDownloadToken(Text(d, "signed")), Text(d, "token")) << d.Dump();
  }
  ASSERT_EQ(out.Find("manage")->size(), manages.size());
  for (std::size_t i = 0; i < manages.size(); ++i) {
    const Manage& m = manages[i];
    const JsonValue& theirs = out.Find("manage")->elements()[i];
    const Auth auth(Mac("AK", "SK"));
    // Where the client reports an error we must refuse too, with std::invalid_argument. There is
    // no token to compare, so the loop moves on.
    if (theirs.Find("error")) {
      EXPECT_THROW((void)auth.CreateManageToken(m.url, m.body), std::invalid_argument) << m.url;
      continue;
    }
    std::string ours;
    try {
      // An empty body goes through the overload without one, so both forms of the call are
      // covered.
      ours = m.body.empty() ? auth.CreateManageToken(m.url) : auth.CreateManageToken(m.url, m.body);
    } catch (const std::exception& e) {
      // The message takes the token's place, so an unexpected throw fails this one case with its
      // text and the other URLs still run.
      ours = e.what();
    }
    EXPECT_EQ(ours, Text(theirs, "token")) << m.url << " (we sign " << PathAndQueryToSign(m.url) << ")";
  }
}

}  // namespace
}  // namespace quorvel::QiNiuTools
