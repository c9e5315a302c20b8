// The push receiver with the stand-in push bridge.
#include <gtest/gtest.h>

#include "native/android/getui_push_main.h"
#include "core/host_message.h"
#include "native/android/gt_push_binding.h"
#include "native_env.h"
#include "platform/notify/local_notifications.h"
#include "engine/services/prefs_store.h"
#include "engine/services/engine_services.h"

namespace quorvel {
namespace {

using test::HostJournal;
using test::NativeEnv;
using test::Script;

// Runs the push receiver against a scripted bridge, from registration to the notification shown.
// Scripts come before the receiver is added; one frame lets it register and the next delivers what
// the host sent back, hence the paired Deliver calls. Payload nests one JSON text inside another
// and inserts title and content unescaped, so they must contain no quotes or backslashes.
std::string Payload(const std::string& title, const std::string& content) {
  return R"({"type":"payload","taskId":"t","msgId":"m","payload":"{\"msgType\":1,\"title\":\")" + title + R"(\",\"content\":\")" +
         content + R"(\"}"})";
}

TEST(GetuiPushTest, RegistersKeepsTheClientIdAndTags) {
  NativeEnv n;
  Script("push.clientId", "cid-42");
  n.env.engine.CreateNode(std::string(HostMessage::kPushReceiverNode)).AddComponent<GetuiPushMain>();
  n.Deliver();  // onStart registers; the client id comes as a host message
  n.Deliver();
  EXPECT_EQ(EngineServices::Prefs().GetString("GETUICID"), "cid-42");
  EXPECT_TRUE(n.env.logs.Contains("GeTuiSdkDidRegisterClient clientId : cid-42"));
  EXPECT_TRUE(n.env.logs.Contains("getui sdk version is : standin-1.0"));
  EXPECT_EQ(n.env.logs.Count("isPushTurnOn"), 2);
  EXPECT_NE(HostJournal().find("initPush(GetuiPush)"), std::string::npos);

  struct Case {
    const char* answer;
    // Only an answer of 0 counts as tagged; positive and negative codes both give false.
    bool tagged;
  } cases[] = {{"0", true}, {"1", false}, {"-3", false}};
  for (const Case& c : cases) {
    Script("push.setTag", c.answer);
    EXPECT_EQ(GTPushBinding::setTag("ge,tui"), c.tagged) << c.answer;
  }
  GTPushBinding::turnOffPush();
  EXPECT_FALSE(GTPushBinding::isPushTurnOn());
  GTPushBinding::resume();
  EXPECT_TRUE(GTPushBinding::isPushTurnOn());
}

TEST(GetuiPushTest, APayloadPostsOneNotificationThatTheNextReplaces) {
  NativeEnv n;
  Script("push.payload.0", Payload("第一", "one"));
  Script("push.payload.1", Payload("第二", "two"));
  // The malformed third message is logged as an exception and leaves the waiting notification
  // alone.
  Script("push.payload.2", "not json");
  LocalNotifications& notes = EngineServices::Notifications();
  std::vector<std::string> shown;
  notes.setPresenter([&](const LocalNotification& note) { shown.push_back(note.title + ":" + note.text); });
  n.env.engine.CreateNode(std::string(HostMessage::kPushReceiverNode)).AddComponent<GetuiPushMain>();
  n.Deliver();
  n.Deliver();
  // Both valid payloads post under id 1, so the second replaces the first instead of joining it.
  ASSERT_EQ(notes.pending().size(), 1u);
  // This refers into the pending map, so it must not be read once the notification has fired and
  // left the map.
  const LocalNotification& waiting = notes.pending().begin()->second;
  EXPECT_EQ(waiting.id, 1);
  EXPECT_EQ(waiting.title, "第二");
  EXPECT_EQ(waiting.largeIcon, "app_icon");
  EXPECT_EQ(waiting.channel, "default");
  EXPECT_EQ(int(waiting.green), 68);
  EXPECT_TRUE(n.env.logs.Contains("The push message is not a JSON object", LogType::Exception));
  // The notification waits five seconds: nothing shows after 4.9, and the further 0.2 passes the
  // mark.
  n.env.engine.Step(4.9);
  EXPECT_TRUE(shown.empty());
  n.env.engine.Step(0.2);
  EXPECT_EQ(shown, std::vector<std::string>{"第二:two"});
  EXPECT_TRUE(notes.pending().empty());
}

}  // namespace
}  // namespace quorvel
