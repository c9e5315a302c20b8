// HotFixAbsClassAdapter: the cross-binding adapter that lets hot-fix classes derive from
// HotFixAbsClass. For each such object the runtime makes an Adaptor, whose operations find the
// hot-fix overrides once and invoke them.
//
//   HotFixAbsClassAdapter::Register(runtime);    // runtime: the loader's shared ScriptRuntime
//   auto behaviour = runtime->CreateInstance("SharedLibary.ClientApp").HostObject<HotFixAbsClass>();
//   behaviour->Update();                         // the hot-fix Update, or nothing when not overridden
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hotfix/hotfix_abs_class.h"
#include "platform/script_runtime.h"

namespace quorvel {

class HotFixAbsClassAdapter {
 public:
  // The C# base class in the host API assembly.
  static constexpr std::string_view kBaseType = "Quorvel.HotFixAbsClass";

  // Registers the adapter; every Adaptor keeps `runtime` alive, so a behaviour that outlives the
  // loader's teardown can still run its OnDestory.
  static void Register(const std::shared_ptr<ScriptRuntime>& runtime);

  class Adaptor : public HotFixAbsClass {
   public:
    Adaptor(std::shared_ptr<ScriptRuntime> runtime, ScriptObject object, std::optional<ScriptType> hostBase);

    [[nodiscard]] const ScriptObject& ScriptInstance() const { return instance; }
    [[nodiscard]] ScriptRuntime& Runtime() const { return *appdomain; }

    void Instantiate(const std::shared_ptr<HotFixedObject>& obj) override;
    void Awake() override { Forward(mAwakeVirtual, "Awake"); }
    void Start() override { Forward(mStartVirtual, "Start"); }
    void Update() override { Forward(mUpdateVirtual, "Update"); }
    void OnDestory() override { Forward(mOnDestoryVirtual, "OnDestory"); }
    void LateUpdate() override { Forward(mLateUpdateVirtual, "LateUpdate"); }
    void FixedUpdate() override { Forward(mFixedUpdateVirtual, "FixedUpdate"); }
    // The hot-fix object's own text form when its class defines one, else its class's full name.
    [[nodiscard]] std::string ToString() const override;

   private:
    // One forwarded operation: its method, found once, and whether it is the host base's own empty
    // one (then nothing is invoked, which also keeps a base call from recursing).
    struct Hook {
      std::optional<ScriptMethod> method{};
      bool inherited{false};
      bool isInvoking{false};  // set while the hot-fix method runs; stays set when it threw
    };
    void Forward(Hook& hook, const char* name);

    ScriptObject instance{};
    std::shared_ptr<ScriptRuntime> appdomain{};
    std::optional<ScriptType> mHostBase{};
    Hook mAwakeVirtual{};
    std::optional<ScriptMethod> mInstantiateAbs{};
    Hook mStartVirtual{};
    Hook mUpdateVirtual{};
    Hook mOnDestoryVirtual{};
    Hook mLateUpdateVirtual{};
    Hook mFixedUpdateVirtual{};
  };
};

}  // namespace quorvel
