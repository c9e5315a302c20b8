/*
 * Sends client-function messages to the host along one process-wide route and decides how the app
 * is left.
 */
#include "core/host_call_out.h"

#include "core/game_config.h"
#include "core/host_message.h"
#include "logging/log_utils.h"
#include "engine/engine.h"
#include "util/string_utils.h"

namespace quorvel {

namespace {
HostCallOut::Route& CurrentRoute() {
  // Built on first use, so a route can be set even during static initialisation.
  static HostCallOut::Route route;
  return route;
}
}  // namespace

void HostCallOut::SetRoute(Route route) { CurrentRoute() = std::move(route); }

std::string HostCallOut::CallClientFun(std::string_view funName) {
  const std::string text = HostMessage::Envelope(funName);
  if (const Route& route = CurrentRoute()) return route(text);
  LogUtils::Log(StringUtils::LinkText("CallClientFun: ", text));
  return text;
}

void HostCallOut::QuitApp() {
  const GameConfig* config = GameConfig::Singleton();
  if (config && config->GetModel() == GameModel::Native) {
    CallClientFun("backToNative");
    // Hosted, the engine is left running and the host's answer is dropped.
    return;
  }
  // Without a current engine this does nothing.
  if (Engine* engine = Engine::Current()) engine->Quit(0);
}

}  // namespace quorvel
