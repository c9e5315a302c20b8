// The store's hosts come from the app's configuration, laid over the public ones.
#include "net/cloud_upload/cloud_upload_settings.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace quorvel::QiNiuTools {
namespace {

// The result is dereferenced unchecked, so the text must be well-formed JSON. The refused inputs
// below are therefore wrong in shape or content, not in syntax.
JsonValue Parse(std::string_view text) { return *JsonValue::Parse(text); }

// FromJson starts from the defaults and overlays single fields: z2 gets a new ApiHost but keeps
// its RsHost, and z1, which the text does not name, stays equal as a whole.
TEST(CloudUploadSettings, ConfiguredHostsReplaceOnlyWhatTheyName) {
  const auto s = CloudUploadSettings::FromJson(
      Parse(R"({"zoneQueryHost":"uc.example:8443","zones":{"z2":{"apiHost":"api.example","cdnUpHosts":["up.example"]}}})"));
  ASSERT_TRUE(s);
  const CloudUploadSettings defaults = CloudUploadSettings::Defaults();
  EXPECT_EQ(s->zoneQueryHost, "uc.example:8443");
  EXPECT_EQ(s->Region("z2").ApiHost, "api.example");
  // A configured list replaces the default list and is not appended to it: z2 goes from three CDN
  // upload hosts to one.
  EXPECT_EQ(s->Region("z2").CdnUpHosts, std::vector<std::string>{"up.example"});
  EXPECT_EQ(s->Region("z2").RsHost, defaults.Region("z2").RsHost);
  EXPECT_EQ(s->Region("z1"), defaults.Region("z1"));
  // The built-in table: three upload hosts of each kind in z0 and z2, one elsewhere.
  for (std::string_view id : CloudUploadSettings::kRegionIds) {
    const std::size_t hosts = id == "z0" || id == "z2" ? 3 : 1;
    EXPECT_EQ(defaults.Region(id).SrcUpHosts.size(), hosts) << id;
    EXPECT_EQ(defaults.Region(id).CdnUpHosts.size(), hosts) << id;
  }
}

TEST(CloudUploadSettings, RefusesWrongKindsAndTextsThatAreNoHostNames) {
  // Each text breaks one rule: the kind of the root, of a host, of the zones, of a region or of a
  // host list, or a host name with a path, a user part or a space. One bad value refuses the whole
  // text.
  for (const char* bad : {R"([])", R"({"zoneQueryHost":5})", R"({"zoneQueryHost":"uc.example/path"})",
                          R"({"zoneQueryHost":"user@uc.example"})", R"({"zones":[]})", R"({"zones":{"z0":"x"}})",
                          R"({"zones":{"z0":{"cdnUpHosts":"up.example"}}})", R"({"zones":{"z0":{"srcUpHosts":["a b"]}}})"})
    EXPECT_FALSE(CloudUploadSettings::FromJson(Parse(bad))) << bad;
}

TEST(CloudUploadSettings, LoadsFromTheConfigurationFile) {
  test::TestEnv env;
  const std::string path = env.packaged.Path("game.json");
  env.WriteFile(path, R"({"version":"2.2.0","cloudUpload":{"zoneQueryHost":"uc.example"}})");
  CloudUploadSettings::Load(path);
  EXPECT_EQ(CloudUploadSettings::Current().zoneQueryHost, "uc.example");

  env.WriteFile(path, R"({"version":"2.2.0","cloudUpload":{"zoneQueryHost":"uc.example/x"}})");
  // Current still holds uc.example from the first load. Putting the defaults back first lets the
  // comparison below show that the malformed section had no effect.
  CloudUploadSettings::Set(CloudUploadSettings::Defaults());
  CloudUploadSettings::Load(path);
  EXPECT_EQ(CloudUploadSettings::Current().zoneQueryHost, CloudUploadSettings::Defaults().zoneQueryHost);
  EXPECT_TRUE(env.logs.Contains("cloudUpload settings malformed", LogType::Error));
  // The settings are shared by the process and outlive env, so the next test must find the
  // defaults.
  CloudUploadSettings::Set(CloudUploadSettings::Defaults());
}

}  // namespace
}  // namespace quorvel::QiNiuTools
