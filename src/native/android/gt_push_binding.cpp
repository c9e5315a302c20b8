#include "native/android/gt_push_binding.h"

#include "native/java_value_as.h"
#include "engine/engine.h"
#include "native/host_java.h"

namespace quorvel {

const JavaObject& GTPushBinding::Plugin() {
  if (!_plugin) {
    JavaBridge& java = HostJava::Bridge();
    JavaObject type = java.FindClass("com.getui.GTPushBridge");
    if (!type) throw JavaError("java.lang.ClassNotFoundException: com.getui.GTPushBridge");
    JavaObject plugin = JavaToObject(java.CallStatic(type, "getInstance"));
    if (!plugin) throw JavaError("com.getui.GTPushBridge.getInstance gave no bridge");
    _plugin = plugin;
  }
  return _plugin;
}

void GTPushBinding::initPush(const std::string& gameObject) { CallJava(Plugin(), "initPush", {gameObject}); }
void GTPushBinding::setPushMode(bool turnOn) { CallJava(Plugin(), "setPushMode", {turnOn}); }
std::string GTPushBinding::getVersion() { return CallJava<std::string>(Plugin(), "getVersion"); }
std::string GTPushBinding::getClientId() { return CallJava<std::string>(Plugin(), "getClientId"); }

bool GTPushBinding::isPushTurnOn() {
  const bool on = CallJava<bool>(Plugin(), "isPushTurnOn");
  if (Engine* engine = Engine::Current()) engine->log().Write(LogType::Log, std::string("GTPushBinding isPushTurnOn = ") + (on ? "True" : "False"));
  return on;
}

void GTPushBinding::turnOnPush() { CallJava(Plugin(), "turnOnPush"); }
void GTPushBinding::turnOffPush() { CallJava(Plugin(), "turnOffPush"); }
bool GTPushBinding::setTag(const std::string& tags) { return CallJava<int>(Plugin(), "setTag", {tags}) == 0; }
bool GTPushBinding::bindAlias(const std::string& alias) { return CallJava<bool>(Plugin(), "bindAlias", {alias}); }
bool GTPushBinding::unBindAlias(const std::string& alias) { return CallJava<bool>(Plugin(), "unBindAlias", {alias}); }
void GTPushBinding::resume() { CallJava(Plugin(), "turnOnPush"); }

}  // namespace quorvel
