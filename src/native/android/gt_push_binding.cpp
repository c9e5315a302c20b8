/*
 * Carries out push operations by calling a Java bridge object. Each call to Java first asks
 * Plugin() for that object, which is obtained on demand and then shared by all operations until
 * Reset drops it. Results come back as C++ values, with setTag alone translating a status number
 * into a bool.
 */
#include "native/android/gt_push_binding.h"

#include "native/java_value_as.h"
#include "engine/engine.h"
#include "native/host_java.h"

namespace quorvel {

const JavaObject& GTPushBinding::Plugin() {
  if (!_plugin) {
    (void)HostJava::Bridge();  // wires the SDK's host messages before the JVM starts
    JavaObject plugin = JavaToObject(_sites.getInstance.Call());
    if (!plugin) throw JavaError("com.getui.GTPushBridge.getInstance gave no bridge");
    // Stored only after the check, so a failed getInstance leaves the cache empty and the next
    // operation tries again.
    _plugin = plugin;
  }
  return _plugin;
}

void GTPushBinding::initPush(const std::string& gameObject) { CallJava(_sites.initPush, Plugin(), {gameObject}); }
void GTPushBinding::setPushMode(bool turnOn) { CallJava(_sites.setPushMode, Plugin(), {turnOn}); }
std::string GTPushBinding::getVersion() { return CallJava<std::string>(_sites.getVersion, Plugin()); }
std::string GTPushBinding::getClientId() { return CallJava<std::string>(_sites.getClientId, Plugin()); }

bool GTPushBinding::isPushTurnOn() {
  const bool on = CallJava<bool>(_sites.isPushTurnOn, Plugin());
  // With no current engine the log line is skipped and the answer is still returned.
  if (Engine* engine = Engine::Current()) engine->log().Write(LogType::Log, std::string("GTPushBinding isPushTurnOn = ") + (on ? "True" : "False"));
  return on;
}

void GTPushBinding::turnOnPush() { CallJava(_sites.turnOnPush, Plugin()); }
void GTPushBinding::turnOffPush() { CallJava(_sites.turnOffPush, Plugin()); }
// The bridge answers with a number here, where 0 means success: 0 gives true, and any other value
// gives false.
bool GTPushBinding::setTag(const std::string& tags) { return CallJava<int>(_sites.setTag, Plugin(), {tags}) == 0; }
bool GTPushBinding::bindAlias(const std::string& alias) { return CallJava<bool>(_sites.bindAlias, Plugin(), {alias}); }
bool GTPushBinding::unBindAlias(const std::string& alias) { return CallJava<bool>(_sites.unBindAlias, Plugin(), {alias}); }
// Makes the same Java call as turnOnPush.
void GTPushBinding::resume() { CallJava(_sites.turnOnPush, Plugin()); }

}  // namespace quorvel
