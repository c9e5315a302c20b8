// HookDispatcher: the host side of the hook forwarder in the host API ("Quorvel.HookDispatch").
// Each hot-fix behaviour gets a slot; a single hook (Awake, Start, OnDestory, a ClientApp's Update)
// is one cheap call by slot, and the engine's frame passes hand it runs of behaviours, called in one
// crossing with the loop inside the runtime. Which hooks a class overrides, and the rule that a hook
// that threw is never called again, live in the runtime next to the loop.
//
//   auto dispatcher = std::make_shared<HookDispatcher>(runtime, hostBase);   // once per runtime
//   int slot = dispatcher->Add(behaviourObject);
//   dispatcher->Call(slot, HookDispatcher::Hook::Start);     // ScriptError when Start throws
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "platform/script/script_runtime.h"

namespace quorvel {

class HookDispatcher final : public HookBatcher {
 public:
  static constexpr std::string_view kForwarderType = "Quorvel.HookDispatch";
  // Hook numbers, as the forwarder numbers them.
  enum class Hook : int { Awake = 0, Start = 1, Update = 2, OnDestory = 3, LateUpdate = 4, FixedUpdate = 5 };

  // `hostBase`: the behaviours' base class, whose own empty hooks are never called. ScriptError when
  // the runtime's host API has no forwarder.
  HookDispatcher(ScriptRuntime& runtime, std::optional<ScriptType> hostBase);

  // A slot for a behaviour object (a Quorvel.HotFixAbsClass).
  int Add(const ScriptObject& behaviour);
  void Remove(int slot) noexcept;
  // One hook of one behaviour; nothing when its class does not override it, when it is running
  // already, or when it threw before. ScriptError when it throws.
  void Call(int slot, Hook hook);
  // The frame hooks (bits 1 << FrameHook) that the class of the behaviour in `slot` overrides.
  [[nodiscard]] unsigned FrameHooks(int slot) const;

  HookBatchResult Run(FrameHook hook, std::span<const int> keys, const std::uint32_t& stateSerial) override;

 private:
  ScriptError TakeFailure();
  // Counts calls of this dispatcher under way, so a run started from inside one takes the checked loop.
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  };
  // Bits 1 << Hook of the hooks `type` overrides, read once per class from the metadata.
  unsigned Overridden(const ScriptType& type);

  ScriptRuntime& m_runtime;
  ScriptMethod m_add;
  ScriptMethod m_takeFailure;
  ScriptThunk m_remove;
  ScriptThunk m_call;
  ScriptThunk m_callUpdate;
  std::optional<ScriptType> m_hostBase;
  std::unordered_map<void*, unsigned> m_overriddenByClass;
  std::vector<unsigned> m_overriddenBySlot;
  ScriptThunk m_run;
  ScriptThunk m_runUpdate;
  // Picks the forwarder's array for an Update run (the forwarder keeps one per run, of the
  // behaviours in key order) and says whether its keys changed; -1 when the runs are too many.
  int UpdateRunId(std::span<const int> keys, bool& changed);
  static constexpr std::size_t kMaxUpdateRuns = 256;
  // The runs of the frame's Update as the engine hands them, known by where their keys lie, with
  // the keys their arrays were built from. Emptied when a single call threw, which the arrays must drop.
  struct UpdateRun {
    const int* data{nullptr};
    std::vector<int> keys;
  };
  std::vector<UpdateRun> m_updateRuns;
  std::size_t m_nextUpdateRun{0};  // a frame's runs come in the same order as the last frame's
  int m_depth{0};
};

}  // namespace quorvel
