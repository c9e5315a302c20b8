// ClientApp: the singleton component that hosts the hot-fix application object
// ("SharedLibary.ClientApp"). It creates the object on creation, forwards its lifecycle to it, runs
// the timer manager's pass after each forwarded frame, and calls hot-fix methods by name.
//
//   ClientApp* app = ClientApp::Singleton();     // creates the "ClientApp" node at hand-over
//   app->ExecuteHotFixFunction("SharedLibary.Entry", "Open", {{ScriptValue("login")}});
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hotfix/hotfix_abs_class.h"
#include "hotfix/hotfix_abs_class_adapter.h"
#include "core/singleton_mono.h"
#include "platform/script/script_runtime.h"

namespace quorvel {

class ClientApp : public SingletonMono<ClientApp> {
 public:
  static constexpr std::string_view kHotFixClassName = "SharedLibary.ClientApp";

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onLateFrame() override;
  // Replaces the singleton base's handling: ClientApp is never marked destroyed, so a later
  // Singleton read makes a new one.
  void onDestroy() override;

  // Calls `functionName` of the object made on the first call (from that call's class name; later
  // class names are not read). ScriptError when there is no runtime, class or method.
  ScriptValue ExecuteHotFixFunction(std::string_view namespaceAndClass, std::string_view functionName,
                                    const std::optional<std::vector<ScriptValue>>& objList);

  [[nodiscard]] const std::shared_ptr<HotFixAbsClass>& HotFixClass() const { return hotFixClass; }

  // The application has come up: ends the settle period and clears the pending start. Also what
  // hot-fix code's MethodManager.OnAppReady does.
  void MarkReady();
  [[nodiscard]] bool ready() const { return mReady; }

  // Development reloads: what the hot-fix application's OnBeforeReload returns (nullopt for null,
  // no application, or a throw, which is logged).
  [[nodiscard]] std::optional<std::string> SaveReloadState();
  // Made by a reload in place (its code replaced the running one's): no start-up recovery applies.
  [[nodiscard]] bool reloaded() const { return mReloaded; }

 private:
  // The cross-binding adapter behind hotFixClass, with the script object; null when none was made.
  [[nodiscard]] const HotFixAbsClassAdapter::Adaptor* Adaptor() const;

  std::shared_ptr<HotFixAbsClass> hotFixClass{};
  ScriptObject _hotFixObj{};
  std::optional<ScriptType> _type{};
  std::shared_ptr<ScriptRuntime> mRuntime{};  // the runtime of _hotFixObj
  bool mStartFailed{false};  // Awake or Start did not return, or a frame failed before settling
  bool mAwoke{false};  // Awake returned
  bool mReady{false};
  bool mReloaded{false};
  int mSettledFrames{0};
};

}  // namespace quorvel
