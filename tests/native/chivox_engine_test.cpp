// Speech evaluation through the stand-in helper; answers arrive on the Device component.
#include <gtest/gtest.h>

#include <filesystem>

#include "native/chivox_engine.h"
#include "native/device.h"
#include "native/voice_circular_buffer.h"
#include "native_env.h"

namespace quorvel {
namespace {

using test::HostJournal;
using test::NativeEnv;
using test::Script;

// Drives the speech engine against scripted host answers, then checks a ring buffer on its own. An
// engine test scripts a key before the call that uses it, and where the answer goes to a handler
// it steps a frame with Deliver, because such answers arrive as host messages on the Device
// component. That component therefore has to exist before the first answer is delivered.
TEST(ChivoxEngineTest, StartUpAnswers) {
  NativeEnv n;
  ASSERT_NE(NativePlugins::device(), nullptr);  // receives the answers
  struct Case {
    const char* answer;
    const char* seen;
  } cases[] = {{"1", "true"}, {"2", "false"}, {"x", "false"}, {"", ""}};
  for (const Case& c : cases) {
    Script("chivox.init", c.answer);
    std::string seen;
    ChivoxEngine::Singleton().ChivoxNew(R"({"appKey":"k"})", [&](bool ok) { seen = ok ? "true" : "false"; });
    n.Deliver();
    EXPECT_EQ(seen, c.seen) << c.answer;
  }
  EXPECT_TRUE(n.env.logs.Contains("StringToInt error from x"));
  // One search string holds all three lines, so it also pins their order: listener and scorer are
  // in place before the engine is created.
  EXPECT_NE(HostJournal().find("SetVolumeListener\nSetScorer\nChivoxNew({\"appKey\":\"k\"})"), std::string::npos);
}

TEST(ChivoxEngineTest, EveryAnswerOfAnEvaluationReachesItsHandler) {
  NativeEnv n;
  Device* device = NativePlugins::device();
  // The two results are numbered keys, and a single Deliver hands over both in that order.
  Script("chivox.result.0", R"({"eof":0})");
  Script("chivox.result.1", R"({"eof":1,"result":{"overall":92}})");
  Script("chivox.start", "7");
  std::vector<std::string> answers;
  EXPECT_EQ(ChivoxEngine::Singleton().ChivoxStart(R"({"refText":"apple"})", [&](const std::string& r) { answers.push_back(r); }), 7);
  EXPECT_TRUE(ChivoxEngine::Singleton().IsRecording());
  n.Deliver();
  EXPECT_EQ(answers, (std::vector<std::string>{R"({"eof":0})", R"({"eof":1,"result":{"overall":92}})"}));
  // The handler stays registered after the answer with eof 1, so a later message still reaches it.
  device->OnChivoxMessageReceived("late");
  EXPECT_EQ(answers.back(), "late");

  Script("chivox.stop", "-1");
  Script("chivox.recordFile", "/data/record/7.wav");
  EXPECT_EQ(ChivoxEngine::Singleton().ChivoxStop(), "/data/record/7.wav");  // even when stopping failed
  EXPECT_FALSE(ChivoxEngine::Singleton().IsRecording());
  // A nonzero host state is not enough: 2 does not count as recording.
  Script("chivox.recording", "2");
  EXPECT_FALSE(ChivoxEngine::Singleton().IsRecording());
  Script("chivox.delete", "0");
  EXPECT_EQ(ChivoxEngine::Singleton().ChivoxDelete(), 0);
  EXPECT_EQ(ChivoxEngine::Singleton().GetSerialnumber(), "serial_number");
  EXPECT_EQ(ChivoxEngine::Singleton().GetDeviceID(), "device_id");
}

TEST(ChivoxEngineTest, GenSerialnumberDropsTheStoredSerial) {
  NativeEnv n;
  const std::string file = n.env.engine.storage().persistentDataPath() + "/serial_number";
  // The file has to exist before the first call, or its absence afterwards would prove nothing.
  n.env.WriteFile(file, "old");
  EXPECT_EQ(ChivoxEngine::Singleton().GenSerialnumber("app", "secret"), "serial_number");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ChivoxEngine::Singleton().GenSerialnumber("app", "secret"), "serial_number");  // none there: no error
}

TEST(VoiceCircularBufferTest, AFullRingDropsItsOldest) {
  VoiceCircularBuffer<int> ring(3);
  // Five values into three slots: 4 and 5 push out 1 and 2, leaving 3, 4, 5.
  for (int i = 1; i <= 5; ++i) ring.Add(i);
  EXPECT_EQ(ring.Count(), 3u);
  // Storage order need not be age order, so the walk starts at the tail; NextIndex moves the index
  // itself and returns false after the newest item.
  std::size_t at = ring.TailIndex();
  std::vector<int> walk{ring.Data()[at]};
  while (ring.NextIndex(at)) walk.push_back(ring.Data()[at]);
  EXPECT_EQ(walk, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(ring.Remove(), 3);
  EXPECT_EQ(ring.Remove(), 4);
  EXPECT_EQ(ring.Remove(), 5);
  EXPECT_FALSE(ring.HasItems());
  EXPECT_THROW(ring.Remove(), std::out_of_range);
}

}  // namespace
}  // namespace quorvel
