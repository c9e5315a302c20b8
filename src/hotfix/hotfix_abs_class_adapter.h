// HotFixAbsClassAdapter: the cross-binding adapter that lets hot-fix classes derive from
// HotFixAbsClass. For each such object the runtime makes an Adaptor, which holds the object's slot
// in the runtime's hook forwarder and forwards its operations through it.
//
//   HotFixAbsClassAdapter::Register(runtime);    // runtime: the loader's shared ScriptRuntime
//   auto behaviour = runtime->CreateInstance("SharedLibary.ClientApp").HostObject<HotFixAbsClass>();
//   behaviour->Update();                         // the hot-fix Update, or nothing when not overridden
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hotfix/hook_dispatcher.h"
#include "hotfix/hotfix_abs_class.h"
#include "platform/script/script_runtime.h"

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
    Adaptor(std::shared_ptr<ScriptRuntime> runtime, std::shared_ptr<HookDispatcher> dispatcher, ScriptObject object,
            std::optional<ScriptType> hostBase);
    ~Adaptor() override;
    Adaptor(const Adaptor&) = delete;
    Adaptor& operator=(const Adaptor&) = delete;

    [[nodiscard]] const ScriptObject& ScriptInstance() const { return instance; }
    [[nodiscard]] ScriptRuntime& Runtime() const { return *appdomain; }
    // The forwarder and this object's slot in it, for the engine's runs of behaviours.
    [[nodiscard]] HookDispatcher& Dispatcher() const { return *mDispatcher; }
    [[nodiscard]] int Slot() const { return mSlot; }

    // A hook runs only when the hot-fix class overrides it; one that threw is never called again
    // (the forwarder keeps it marked as running), while the object's other hooks go on.
    void Instantiate(const std::shared_ptr<HotFixedObject>& obj) override;
    void Awake() override { mDispatcher->Call(mSlot, HookDispatcher::Hook::Awake); }
    void Start() override { mDispatcher->Call(mSlot, HookDispatcher::Hook::Start); }
    void Update() override { mDispatcher->Call(mSlot, HookDispatcher::Hook::Update); }
    void OnDestory() override { mDispatcher->Call(mSlot, HookDispatcher::Hook::OnDestory); }
    void LateUpdate() override { mDispatcher->Call(mSlot, HookDispatcher::Hook::LateUpdate); }
    void FixedUpdate() override { mDispatcher->Call(mSlot, HookDispatcher::Hook::FixedUpdate); }
    // The hot-fix object's own text form when its class defines one, else its class's full name.
    [[nodiscard]] std::string ToString() const override;

   private:
    // First: every hook call reads them with the object's vtable, so they share its cache line.
    std::shared_ptr<HookDispatcher> mDispatcher{};
    int mSlot{-1};
    ScriptObject instance{};
    std::shared_ptr<ScriptRuntime> appdomain{};
    std::optional<ScriptType> mHostBase{};
    std::optional<ScriptMethod> mInstantiateAbs{};
  };
};

}  // namespace quorvel
