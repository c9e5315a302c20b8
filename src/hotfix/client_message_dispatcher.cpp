/*
 * Funnels host calls and the app's pause, focus and quit events through ClientCallBack, which runs
 * the listeners in order. onCreate publishes the instance and exposes that method to the host by
 * name; onDestroy drops the listeners and the pointer.
 */
#include "hotfix/client_message_dispatcher.h"

#include <exception>

#include "core/host_message.h"
#include "logging/log_utils.h"
#include "engine/main_thread_dispatcher.h"
#include "util/string_utils.h"

namespace quorvel {
void ClientMessageDisPatcher::onCreate() {
  Singleton = this;
  engine().KeepAcrossLoads(node());
  engine().setTargetFrameRate(60);
  MainThreadDispatcher::Init();
  ExposeMethod("ClientCallBack", [this](const std::string& text) { ClientCallBack(text); });
}

void ClientMessageDisPatcher::onDestroy() {
  LogUtils::Clear();
  mClientCallBackAction.clear();
  // Another instance may have taken the pointer in its own onCreate; only the current holder
  // clears it.
  if (Singleton == this) Singleton = nullptr;
}

void ClientMessageDisPatcher::ClientCallBack(const std::string& param) {
  // Host messages carry logins and tokens, and come often: logged only in a development build.
  const Engine* current = Engine::Current();
  if (current && current->log().isDevelopmentBuild()) LogUtils::Log(StringUtils::LinkText("ClientCallBack:", param));
  // The size is read again on each pass: with two listeners, one that the first appends is called
  // third.
  for (std::size_t i = 0; i < mClientCallBackAction.size(); ++i) {
    // A copy: the listener may add listeners, which moves the list.
    Listener listener = mClientCallBackAction[i];
    if (!listener) continue;
    try {
      listener(param);
    } catch (const std::exception& e) {
      // If B of A, B, C throws, A has run and C misses this message.
      LogUtils::LogException(e);
      return;
    } catch (...) {
      LogUtils::LogException("ClientCallBack listener failed");
      return;
    }
  }
}

void ClientMessageDisPatcher::onAppPause(bool paused) {
  ClientCallBack(HostMessage::Envelope("OnApplicationPause", {{"bPause", paused ? "True" : "False"}}));
}

void ClientMessageDisPatcher::onAppFocus(bool focused) {
  ClientCallBack(HostMessage::Envelope("OnVisibleChange", {{"isVisible", focused ? "1" : "0"}}));
}

void ClientMessageDisPatcher::onAppQuit() { ClientCallBack(HostMessage::Envelope("OnApplicationQuit")); }

}  // namespace quorvel
