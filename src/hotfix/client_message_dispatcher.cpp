#include "hotfix/client_message_dispatcher.h"

#include <exception>

#include "logging/log_utils.h"
#include "platform/json/json.h"
#include "engine/main_thread_dispatcher.h"
#include "util/string_utils.h"

namespace quorvel {
namespace {

// {"funName":name,"params":{key:value}}, compact, members in that order; no params when key is null.
std::string Envelope(const char* name, const char* key = nullptr, const char* value = nullptr) {
  JsonValue message = JsonValue::Object();
  message.Set("funName", name);
  if (key != nullptr) {
    JsonValue params = JsonValue::Object();
    params.Set(key, value);
    message.Set("params", std::move(params));
  }
  return message.Dump();
}

}  // namespace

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
  if (Singleton == this) Singleton = nullptr;
}

void ClientMessageDisPatcher::ClientCallBack(const std::string& param) {
  // Host messages carry logins and tokens: the payload is logged only in a development build.
  const Engine* current = Engine::Current();
  if (current && current->isDevelopmentBuild()) {
    LogUtils::Log(StringUtils::LinkText("ClientCallBack:", param));
  } else {
    LogUtils::Log(StringUtils::LinkText("ClientCallBack: ", param.size(), " bytes"));
  }
  for (std::size_t i = 0; i < mClientCallBackAction.size(); ++i) {
    // A copy: the listener may add listeners, which moves the list.
    Listener listener = mClientCallBackAction[i];
    if (!listener) continue;
    try {
      listener(param);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      return;
    } catch (...) {
      LogUtils::LogException("ClientCallBack listener failed");
      return;
    }
  }
}

void ClientMessageDisPatcher::onAppPause(bool paused) {
  ClientCallBack(Envelope("OnApplicationPause", "bPause", paused ? "True" : "False"));
}

void ClientMessageDisPatcher::onAppFocus(bool focused) {
  ClientCallBack(Envelope("OnVisibleChange", "isVisible", focused ? "1" : "0"));
}

void ClientMessageDisPatcher::onAppQuit() { ClientCallBack(Envelope("OnApplicationQuit")); }

}  // namespace quorvel
