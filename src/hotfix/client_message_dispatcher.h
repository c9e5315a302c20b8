// ClientMessageDisPatcher: the single entry for callback messages meant for hot-fix code. The
// Android host sends them to its "ClientCallBack" method on the node HostMessage::kDispatcherNode;
// the app's pause, focus and quit events become messages of the same envelope. Every message goes,
// as text, to the listeners in order.
//
//   engine.CreateNode(std::string(HostMessage::kDispatcherNode)).AddComponent<ClientMessageDisPatcher>();
//   ClientMessageDisPatcher::Singleton->ClientCallBackAction().push_back([](const std::string& message) { ... });
//   engine.PostHostMessage(std::string(HostMessage::kDispatcherNode), "ClientCallBack", HostMessage::Envelope("OnLogin"));
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace quorvel {

class ClientMessageDisPatcher : public Component {
 public:
  using Listener = std::function<void(const std::string& message)>;

  // The live dispatcher; null before creation and after destruction.
  static inline ClientMessageDisPatcher* Singleton{nullptr};

  // Delivers `param` to every listener, reaching ones added during the delivery. The first failing
  // listener is logged and ends this delivery; the failure does not reach the caller.
  void ClientCallBack(const std::string& param);
  // The listener list itself; empty entries are skipped.
  std::vector<Listener>& ClientCallBackAction() { return mClientCallBackAction; }

  void onCreate() override;
  void onDestroy() override;
  void onAppPause(bool paused) override;
  void onAppFocus(bool focused) override;
  void onAppQuit() override;

 private:
  std::vector<Listener> mClientCallBackAction{};
};

}  // namespace quorvel
