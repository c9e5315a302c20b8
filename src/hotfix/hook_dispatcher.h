// HookDispatcher: the host side of the hook forwarder in the host API ("Quorvel.HookDispatch").
// Each hot-fix behaviour gets a slot; a single hook (Awake, Start, OnDestory, a ClientApp's Update)
// is one cheap call by slot, and the engine's frame passes hand it runs of behaviours, called in one
// crossing with the loop inside the runtime. Which hooks a class overrides, and the rule that a hook
// that threw is never called again, live in the runtime next to the loop.
//
//   auto dispatcher = HookDispatcher::Create(runtime);        // once per runtime
//   int slot = dispatcher->Add(behaviourObject);
//   dispatcher->Call(slot, HookDispatcher::Hook::Start);     // ScriptError when Start throws
#pragma once

#include <memory>

#include "platform/engine.h"
#include "platform/script_runtime.h"

namespace quorvel {

class HookDispatcher final : public HookBatcher {
 public:
  static constexpr std::string_view kForwarderType = "Quorvel.HookDispatch";
  // Hook numbers, as the forwarder numbers them.
  enum class Hook : int { Awake = 0, Start = 1, Update = 2, OnDestory = 3, LateUpdate = 4, FixedUpdate = 5 };

  // ScriptError when the runtime's host API has no forwarder.
  explicit HookDispatcher(ScriptRuntime& runtime);

  // A slot for a behaviour object (a Quorvel.HotFixAbsClass).
  int Add(const ScriptObject& behaviour);
  void Remove(int slot) noexcept;
  // One hook of one behaviour; nothing when its class does not override it, when it is running
  // already, or when it threw before. ScriptError when it throws.
  void Call(int slot, Hook hook);
  // The frame hooks (bits 1 << FrameHook) the behaviour's class overrides.
  unsigned FrameHooks(int slot);

  HookBatchResult Run(FrameHook hook, std::span<const int> keys, const std::uint32_t& stateSerial) override;

 private:
  ScriptError TakeFailure();

  ScriptRuntime& m_runtime;
  ScriptMethod m_add;
  ScriptMethod m_takeFailure;
  ScriptThunk m_remove;
  ScriptThunk m_call;
  ScriptThunk m_overridden;
  ScriptThunk m_run;
};

}  // namespace quorvel
