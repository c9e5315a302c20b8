#include "hotfix/client_app.h"

#include <exception>

#include "hotfix/hotfix_abs_class_adapter.h"
#include "hotfix/method_manager.h"
#include "hotfix/startup_recovery.h"
#include "logging/log_utils.h"
#include "util/string_utils.h"
#include "timer/timer_manager.h"

namespace quorvel {

void ClientApp::onCreate() {
  MethodManager* loader = MethodManager::Singleton();
  if (loader == nullptr || !loader->Runtime) {
    LogUtils::LogError("Client App Init Error! method is null!");
    return;
  }
  const std::optional<MethodManager::Reloaded> reload = loader->TakeReload();
  // Code replaced in place under a development watch: the start that counts was the first one, and
  // an author's failing start shows as a banner while the shell goes on.
  mReloaded = reload.has_value();
  mReady = mReloaded;
  hotFixClass = HotFixAbsClass::Create(*loader->Runtime, std::string(kHotFixClassName));
  auto data = std::make_shared<HotFixedObject>();
  data->hotFixedClassName = std::string(kHotFixClassName);
  data->datas = std::vector<HotFixedObject::HotFixedData>{{std::string(), &node(), this}};
  mStartFailed = true;  // until Awake and Start have returned
  try {
    hotFixClass->Instantiate(data);
    if (const HotFixAbsClassAdapter::Adaptor* app = Adaptor(); reload && app) {
      if (std::optional<ScriptMethod> restore = app->ScriptInstance().Type().FindMethod("OnAfterReload", 1))
        app->Runtime().Invoke(*restore, app->ScriptInstance(), {reload->state ? ScriptValue(*reload->state) : ScriptValue()});
    }
    hotFixClass->Awake();
  } catch (const std::exception& e) {
    if (!mReloaded) StartupRecovery::OnStartFailed(StringUtils::LinkText("its Awake failed: ", e.what()));
    throw;
  }
  mAwoke = true;
}

const HotFixAbsClassAdapter::Adaptor* ClientApp::Adaptor() const {
  return dynamic_cast<const HotFixAbsClassAdapter::Adaptor*>(hotFixClass.get());
}

std::optional<std::string> ClientApp::SaveReloadState() {
  const HotFixAbsClassAdapter::Adaptor* app = Adaptor();
  if (app == nullptr || app->ScriptInstance().IsNull()) return std::nullopt;
  try {
    std::optional<ScriptMethod> save = app->ScriptInstance().Type().FindMethod("OnBeforeReload", 0);
    if (!save) return std::nullopt;
    ScriptValue state = app->Runtime().Invoke(*save, app->ScriptInstance(), {});
    if (state.Is<std::string>()) return state.Get<std::string>();
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  return std::nullopt;
}

void ClientApp::onStart() {
  if (!hotFixClass) return;
  try {
    hotFixClass->Start();
  } catch (const std::exception& e) {
    if (!mReloaded) StartupRecovery::OnStartFailed(StringUtils::LinkText("its Start failed: ", e.what()));
    throw;
  }
  if (mAwoke) mStartFailed = false;
}

void ClientApp::MarkReady() {
  if (mReady) return;
  mReady = true;
  StartupRecovery::OnAppReady();
}

void ClientApp::onFrame() {
  // Timers advance while the component exists, also when the hot-fix object could not be made or
  // its Update failed (the failure is still reported, after the pass).
  std::exception_ptr failure;
  if (hotFixClass) {
    try {
      hotFixClass->Update();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (TimerManager* timers = TimerManager::Singleton()) timers->Update();
  if (!mReady) StartupRecovery::Beat();
  // Come up: Awake and Start returned and the settle period passed without a failure reaching here.
  if (failure && !mReady && !mStartFailed) {
    mStartFailed = true;
    StartupRecovery::OnStartFailed("a frame failed before it settled");
  }
  if (hotFixClass && !mStartFailed && !mReady && ++mSettledFrames >= StartupRecovery::settleFrames) MarkReady();
  if (failure) std::rethrow_exception(failure);
}

void ClientApp::onLateFrame() {
  if (hotFixClass) hotFixClass->LateUpdate();
}

void ClientApp::onDestroy() {
  // Leaving normally before the settle period ended is no failed start.
  if (hotFixClass && !mStartFailed) MarkReady();
  if (hotFixClass) hotFixClass->OnDestory();
}

ScriptValue ClientApp::ExecuteHotFixFunction(std::string_view namespaceAndClass, std::string_view functionName,
                                             const std::optional<std::vector<ScriptValue>>& objList) {
  if (_hotFixObj.IsNull()) {
    MethodManager* loader = MethodManager::Singleton();
    if (loader == nullptr || !loader->Runtime) throw ScriptError("System.NullReferenceException", "No script runtime", "");
    mRuntime = loader->Runtime;
    _hotFixObj = mRuntime->CreateInstance(namespaceAndClass);
    _type = mRuntime->FindType(namespaceAndClass);
  }
  const std::vector<ScriptValue> args = objList.value_or(std::vector<ScriptValue>{});
  std::optional<ScriptMethod> method = _type->FindMethod(functionName, static_cast<int>(args.size()));
  if (!method) {
    throw ScriptError("System.MissingMethodException",
                      _type->FullName() + " has no method " + std::string(functionName), "");
  }
  return mRuntime->Invoke(*method, _hotFixObj, args);
}

}  // namespace quorvel
