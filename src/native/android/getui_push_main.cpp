/*
 * Receives the push SDK's messages on a scene node and turns payload messages into local
 * notifications. The constructor exposes the handlers by name, onCreate keeps the node across
 * scene loads, and onStart gives the node's name to the SDK. A payload message is parsed twice,
 * first the envelope and then the JSON text inside it, before the notification is posted and the
 * payload handler is called. That handler is shared by the whole process, so it can be set before
 * a receiver exists.
 */
#include "native/android/getui_push_main.h"

#include <stdexcept>

#include "core/host_message.h"
#include "native/android/gt_push_binding.h"
#include "platform/json/json.h"
#include "platform/notify/local_notifications.h"
#include "engine/services/prefs_store.h"
#include "engine/services/engine_services.h"

namespace quorvel {
namespace {

// Valid JSON that is not an object, such as an array, is refused as well as text that does not
// parse.
JsonValue ParseObject(const std::string& text, const char* what) {
  std::string error;
  std::optional<JsonValue> doc = JsonValue::Parse(text, &error);
  if (!doc || !doc->isObject()) throw std::invalid_argument(std::string(what) + " is not a JSON object: " + error);
  return std::move(*doc);
}

// A function-local static is built at its first use, so setting a handler does not depend on the
// initialisation order of other source files.
GetuiPushMain::PayloadHandler& Handler() {
  static GetuiPushMain::PayloadHandler handler;
  return handler;
}

}  // namespace

// Both the node and the component are looked up before they are made, so repeated calls return the
// same receiver, and a node that already bears the name is reused.
GetuiPushMain& GetuiPushMain::Ensure(Engine& engine) {
  const std::string name(HostMessage::kPushReceiverNode);
  SceneNode* node = engine.FindNode(name);
  if (node == nullptr) node = &engine.CreateNode(name);
  if (GetuiPushMain* existing = node->GetComponent<GetuiPushMain>()) return *existing;
  return node->AddComponent<GetuiPushMain>();
}

void GetuiPushMain::SetPayloadHandler(PayloadHandler handler) { Handler() = std::move(handler); }

GetuiPushMain::GetuiPushMain() {
  ExposeMethod("onReceiveClientId", [this](const std::string& t) { onReceiveClientId(t); });
  ExposeMethod("onReceiveMessage", [this](const std::string& t) { onReceiveMessage(t); });
  ExposeMethod("onNotificationMessageArrived", [this](const std::string& t) { onNotificationMessageArrived(t); });
  ExposeMethod("onNotificationMessageClicked", [this](const std::string& t) { onNotificationMessageClicked(t); });
}

void GetuiPushMain::onCreate() { engine().KeepAcrossLoads(node()); }

void GetuiPushMain::onStart() {
  // The node's actual name is passed rather than the conventional one, so the SDK's messages
  // follow a receiver placed on another node.
  GTPushBinding::initPush(node().name());
  engine().log().Write(LogType::Log, "getui sdk version is : " + GTPushBinding::getVersion());
  engine().log().Write(LogType::Log, std::string("isPushTurnOn is : ") + (GTPushBinding::isPushTurnOn() ? "True" : "False"));
}

void GetuiPushMain::onReceiveClientId(const std::string& clientId) {
  engine().log().Write(LogType::Log, "GeTuiSdkDidRegisterClient clientId : " + clientId);
  (void)GTPushBinding::setTag("ge,tui");
  (void)EngineServices::Prefs().SetString("GETUICID", clientId);
}

void GetuiPushMain::onReceiveMessage(const std::string& text) {
  engine().log().Write(LogType::Log, "GeTuiSdkDidReceivePayloadData payload JsonData : " + text);
  const JsonValue envelope = ParseObject(text, "The push message");
  AndroidMsg msg;
  // These three may be missing and become empty; only the payload is required.
  msg.type = envelope.GetString("type").value_or("");
  msg.taskId = envelope.GetString("taskId").value_or("");
  msg.msgId = envelope.GetString("msgId").value_or("");
  std::optional<std::string> payload = envelope.GetString("payload");
  if (!payload) throw std::invalid_argument("The push message has no payload");
  msg.payload = *payload;
  // The payload is itself JSON held in a string. A payload text of {"msgType":2,"title":"Hi"}
  // gives msgType 2, title "Hi" and empty content.
  const JsonValue content = ParseObject(msg.payload, "The push payload");
  PayloadData data;
  data.msgType = static_cast<int>(content.GetInt("msgType").value_or(0));
  data.title = content.GetString("title").value_or("");
  data.content = content.GetString("content").value_or("");

  LocalNotification n;
  n.id = 1;
  // Five seconds, in milliseconds.
  n.delayMs = 5000;
  n.title = data.title;
  n.text = data.content;
  n.red = 255, n.green = 68, n.blue = 68, n.alpha = 255;
  n.soundOn = n.vibrate = n.lights = true;
  n.largeIcon = "app_icon";
  n.sound = "default";
  n.channel = "default";
  EngineServices::Notifications().Post(n);
  // Calls a copy, so a handler that sets another one through SetPayloadHandler does not destroy
  // the function object while it is running.
  if (PayloadHandler handler = Handler()) handler(data);
}

void GetuiPushMain::onNotificationMessageArrived(const std::string& text) {
  engine().log().Write(LogType::Log, "mvt,onNotificationMessageArrived : " + text);
}

void GetuiPushMain::onNotificationMessageClicked(const std::string& text) {
  engine().log().Write(LogType::Log, "mvt,onNotificationMessageClicked : " + text);
}

}  // namespace quorvel
