// HostMessage: what the shell and the Android host say to each other. The host sends one text to a
// named method of a component on a named scene node (Engine::PostHostMessage); these are the nodes it
// addresses. Messages meant for hot-fix code, and the client-function messages the shell sends the
// host, share one envelope: {"funName":name,"params":{key:text,...}}, compact, members in that order,
// "params" only when given.
//
//   engine.PostHostMessage(std::string(HostMessage::kDispatcherNode), "ClientCallBack",
//                          HostMessage::Envelope("OnApplicationPause", {{"bPause", "True"}}));
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

class HostMessage {
 public:
  // Node names the host addresses; the host side spells them the same.
  static constexpr std::string_view kNativePluginsNode = "NativePlugins";  // NativePlugins: dialogs, pictures, device, speech
  static constexpr std::string_view kDispatcherNode = "ClientMessageDisPatcher";  // ClientMessageDisPatcher: "ClientCallBack"
  static constexpr std::string_view kPushReceiverNode = "GetuiPush";  // GetuiPushMain: push events

  // The members of "params", in order.
  using Params = std::vector<std::pair<std::string, std::string>>;

  [[nodiscard]] static std::string Envelope(std::string_view funName);
  [[nodiscard]] static std::string Envelope(std::string_view funName, const Params& params);
};

}  // namespace quorvel
