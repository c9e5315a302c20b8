// GetuiPushMain: the push receiver on its own node, by convention HostMessage::kPushReceiverNode
// (the SDK is told the node's own name, so another works too). Before its first frame it registers
// the node with the push SDK; it keeps the client id the SDK assigns under "GETUICID" and turns each
// payload message into a local notification, then hands the payload to the handler hot-fix code
// set (SetPayloadHandler). Its log lines go to the engine's log.
//
//   GetuiPushMain::Ensure(engine);   // the receiver on its conventional node, made once
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

namespace quorvel {

// The envelope of a payload message and the payload inside it.
struct AndroidMsg {
  std::string type, taskId, msgId, payload;
};
struct PayloadData {
  int msgType{0};
  std::string title, content;
};

class GetuiPushMain : public Component {
 public:
  using PayloadHandler = std::function<void(const PayloadData& payload)>;

  GetuiPushMain();
  // The receiver on its node, made (and so registered with the SDK) on first call.
  static GetuiPushMain& Ensure(Engine& engine);
  static void SetPayloadHandler(PayloadHandler handler);

  void onCreate() override;
  void onStart() override;

  void onReceiveClientId(const std::string& clientId);
  // Throws for a text that is not a payload message; nothing is posted then.
  void onReceiveMessage(const std::string& text);
  void onNotificationMessageArrived(const std::string& text);
  void onNotificationMessageClicked(const std::string& text);
};

}  // namespace quorvel
