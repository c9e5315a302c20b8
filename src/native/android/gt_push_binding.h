// GTPushBinding: the push SDK's operations, each one call on the bridge instance of
// "com.getui.GTPushBridge" (its getInstance, obtained once on first use. Failures, a missing
// bridge included, raise to the caller.
//
//   GTPushBinding::initPush(std::string(HostMessage::kPushReceiverNode));   // the SDK's host messages go to that node
//   bool tagged = GTPushBinding::setTag("ge,tui");
//
// Main thread only.
#pragma once

#include <string>

#include "platform/java/java_bridge.h"

namespace quorvel {

// The SDK's alias answers.
struct BindAliasActionType {
  static constexpr const char* kGtResponseBindType = "bindAlias";
  static constexpr const char* kGtResponseUnBindType = "unbindAlias";
};

class GTPushBinding {
 public:
  static void initPush(const std::string& gameObject);
  static void setPushMode(bool turnOn);
  static std::string getVersion();
  static std::string getClientId();
  static bool isPushTurnOn();
  static void turnOnPush();
  static void turnOffPush();
  static bool setTag(const std::string& tags);
  static bool bindAlias(const std::string& alias);
  static bool unBindAlias(const std::string& alias);
  static void resume();
  // No counterpart on this SDK's bridge.
  static void setChannelId(const std::string&) {}
  static void destroy() {}
  static void voipRegistration() {}

  // Forgets the bridge instance, so the next operation obtains it again (tests).
  static void Reset() { _plugin = JavaObject(); }

 private:
  static const JavaObject& Plugin();
  static inline JavaObject _plugin;
  // One call site per bridge method, resolved at its first call.
  struct Sites {
    JavaStaticMethod getInstance{"com.getui.GTPushBridge", "getInstance"};
    JavaMethod initPush{"initPush"}, setPushMode{"setPushMode"}, getVersion{"getVersion"}, getClientId{"getClientId"};
    JavaMethod isPushTurnOn{"isPushTurnOn"}, turnOnPush{"turnOnPush"}, turnOffPush{"turnOffPush"}, setTag{"setTag"};
    JavaMethod bindAlias{"bindAlias"}, unBindAlias{"unBindAlias"};
  };
  static Sites _sites;
};

inline GTPushBinding::Sites GTPushBinding::_sites;

}  // namespace quorvel
