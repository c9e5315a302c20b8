// HostCallOut: the shell's one way of telling the host app something and of leaving the app. When
// the app runs inside a native host ("model":"native"), leaving means sending the host the
// client-function message "backToNative" so it takes the student back; standalone, the process
// ends. The device services route the messages to the host bridge with SetRoute; until they do, a
// message is only logged (as the base device service answers off the phone).
//
//   HostCallOut::SetRoute([&bridge](const std::string& message) { return bridge.ReceiveFromU3D(message); });
//   HostCallOut::QuitApp();   // {"funName":"backToNative"} to the host, or Engine::Quit(0)
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

class HostCallOut {
 public:
  // Takes one client-function message and returns the host's answer.
  using Route = std::function<std::string(const std::string& message)>;

  // An empty route restores the default (log the message, answer with it).
  static void SetRoute(Route route);
  // Builds {"funName":name} (no params) and sends it along the route; returns the answer.
  static std::string CallClientFun(std::string_view funName);
  // Hosted: CallClientFun("backToNative"); otherwise (or with no configuration) the engine quits.
  static void QuitApp();
};

}  // namespace quorvel
