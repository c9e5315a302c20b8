// The one envelope that host messages for hot-fix code and client-function messages share.
#include "core/host_message.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(HostMessageTest, EnvelopeIsCompactWithParamsInTheOrderGiven) {
  struct Case {
    const char* funName;
    HostMessage::Params params;
    const char* expected;
  };
  const Case cases[] = {
      {"OnApplicationPause", {{"bPause", "True"}}, R"({"funName":"OnApplicationPause","params":{"bPause":"True"}})"},
      {"share", {{"z", "1"}, {"a", "2"}}, R"({"funName":"share","params":{"z":"1","a":"2"}})"},
      {"empty", {}, R"({"funName":"empty","params":{}})"},  // an empty map given is still a map
      {"say", {{"text", "\"引号\"\n"}}, R"({"funName":"say","params":{"text":"\"引号\"\n"}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostMessage::Envelope(c.funName, c.params), c.expected) << c.funName;
  EXPECT_EQ(HostMessage::Envelope("OnApplicationQuit"), R"({"funName":"OnApplicationQuit"})");
}

}  // namespace
}  // namespace quorvel
