/*
 * Carries hook calls from the host to a forwarder type inside the script runtime. Add registers a
 * behaviour and yields the slot that Call, FrameHooks and Remove take; Run hands over a whole span
 * of such keys in one crossing. Overridden works out a bit mask per class, which goes to the
 * forwarder and is also kept by slot for FrameHooks. Two pieces of state link Call and Run:
 * m_depth tells a run that it is nested, and m_updateRuns remembers which key lists the forwarder
 * already has arrays for.
 */
#include "hotfix/hook_dispatcher.h"

#include <algorithm>

namespace quorvel {
namespace {

// Throws rather than returning empty, so a host API that lacks a method fails in the constructor
// and not at the first hook.
ScriptMethod Method(const ScriptType& type, const char* name, int params) {
  std::optional<ScriptMethod> method = type.FindMethod(name, params);
  if (!method) throw ScriptError(std::string(HookDispatcher::kForwarderType) + " has no method " + name);
  return *method;
}

ScriptType ForwarderType(ScriptRuntime& runtime) {
  std::optional<ScriptType> type = runtime.FindType(HookDispatcher::kForwarderType);
  if (!type) throw ScriptError("The host API has no " + std::string(HookDispatcher::kForwarderType));
  return *type;
}

// Maps by name because the two enums are numbered separately: FixedStep gives hook 5, Frame 2 and
// LateFrame 4.
HookDispatcher::Hook FromFrameHook(FrameHook hook) {
  switch (hook) {
    case FrameHook::FixedStep: return HookDispatcher::Hook::FixedUpdate;
    case FrameHook::Frame: return HookDispatcher::Hook::Update;
    case FrameHook::LateFrame: return HookDispatcher::Hook::LateUpdate;
  }
  return HookDispatcher::Hook::Update;
}

}  // namespace

// Keeps a reference to `runtime`, which must outlive the dispatcher. The numbers passed to Method
// are parameter counts.
HookDispatcher::HookDispatcher(ScriptRuntime& runtime, std::optional<ScriptType> hostBase)
    : m_runtime(runtime),
      m_add(Method(ForwarderType(runtime), "Add", 2)),
      m_takeFailure(Method(ForwarderType(runtime), "TakeFailure", 0)) {
  const ScriptType type = ForwarderType(runtime);
  m_remove = runtime.Thunk(Method(type, "Remove", 1));
  m_call = runtime.Thunk(Method(type, "Call", 2));
  m_callUpdate = runtime.Thunk(Method(type, "CallUpdate", 1));
  m_hostBase = std::move(hostBase);
  m_run = runtime.Thunk(Method(type, "Run", 4));
  m_runUpdate = runtime.Thunk(Method(type, "RunUpdate", 4));
  ScriptRuntime::HideFramesOf(std::string(kForwarderType));
}

int HookDispatcher::Add(const ScriptObject& behaviour) {
  const unsigned overridden = Overridden(behaviour.Type());
  const int slot = m_runtime.Invoke(m_add, {}, {ScriptValue(behaviour), ScriptValue(static_cast<std::int32_t>(overridden))})
                       .Get<std::int32_t>();
  if (slot < 0) throw ScriptError("The hook forwarder returned no slot");
  // Slots index the table directly. Slot 5 on an empty table makes six entries, and the ones not
  // yet assigned hold 0, meaning no hooks.
  if (static_cast<std::size_t>(slot) >= m_overriddenBySlot.size()) m_overriddenBySlot.resize(static_cast<std::size_t>(slot) + 1);
  // Written on every Add, so a slot given out again takes the mask of its new behaviour's class.
  m_overriddenBySlot[static_cast<std::size_t>(slot)] = overridden;
  return slot;
}

unsigned HookDispatcher::Overridden(const ScriptType& type) {
  auto [it, added] = m_overriddenByClass.try_emplace(type.Handle(), 0u);
  if (!added) return it->second;
  // The order must follow the Hook numbers, since the index becomes the bit. A class that
  // overrides Start and Update gets (1 << 1) | (1 << 2) = 6.
  static constexpr const char* kNames[] = {"Awake", "Start", "Update", "OnDestory", "LateUpdate", "FixedUpdate"};
  unsigned mask = 0;
  for (unsigned hook = 0; hook < std::size(kNames); ++hook) {
    std::optional<ScriptMethod> method = type.FindMethod(kNames[hook], 0);
    // The host base's own hooks are empty: calling them is nothing but cost.
    if (method && !(m_hostBase && method->IsDeclaredBy(*m_hostBase))) mask |= 1u << hook;
  }
  it->second = mask;
  return mask;
}

void HookDispatcher::Remove(int slot) noexcept {
  try {
    m_remove(slot);
  } catch (...) {
    // The slot stays taken: a leak of one table entry, not a reason to fail a teardown.
  }
}

void HookDispatcher::Call(int slot, Hook hook) {
  // Its destructor lowers the depth again even when the hook throws.
  const Nesting nesting(m_depth);
  try {
    // A throwing hook comes back as the thunk's ScriptError.
    (void)(hook == Hook::Update ? m_callUpdate(slot) : m_call(slot, static_cast<int>(hook)));
  } catch (...) {
    // With the list empty, the next outermost Update run gets a fresh entry without keys, so it is
    // reported as changed.
    m_updateRuns.clear();  // the forwarder marked the hook busy for good; its Update arrays must see it
    throw;
  }
}

// Translates Hook bits to FrameHook bits; hooks such as Start have no frame pass and drop out. A
// slot outside the table gives 0.
unsigned HookDispatcher::FrameHooks(int slot) const {
  const unsigned hooks =
      slot >= 0 && static_cast<std::size_t>(slot) < m_overriddenBySlot.size() ? m_overriddenBySlot[static_cast<std::size_t>(slot)] : 0;
  auto has = [hooks](Hook hook) { return (hooks & (1u << static_cast<int>(hook))) != 0; };
  unsigned frameHooks = 0;
  if (has(Hook::FixedUpdate)) frameHooks |= 1u << static_cast<int>(FrameHook::FixedStep);
  if (has(Hook::Update)) frameHooks |= 1u << static_cast<int>(FrameHook::Frame);
  if (has(Hook::LateUpdate)) frameHooks |= 1u << static_cast<int>(FrameHook::LateFrame);
  return frameHooks;
}

HookBatchResult HookDispatcher::Run(FrameHook hook, std::span<const int> keys, const std::uint32_t& stateSerial) {
  HookBatchResult result;
  // Also ensures that UpdateRunId never sees an empty span, which would compare equal to a fresh
  // entry's empty keys.
  if (keys.empty()) return result;
  // Read before Nesting raises the depth; afterwards it would be true for every run.
  const bool nested = m_depth > 0;
  const Nesting nesting(m_depth);
  std::int64_t handled = 0;
  bool changed = false;
  // A run nested in another call takes the forwarder's checked loop and leaves the arrays alone.
  const int run = hook == FrameHook::Frame && !nested ? UpdateRunId(keys, changed) : -1;
  if (run >= 0) {
    // The keys and the serial cross as raw addresses, so both must stay in place until the call
    // returns. The last argument packs the changed flag into bit 0 and the run number above it:
    // run 3 gives 7 when changed, 6 when not.
    handled = m_runUpdate(reinterpret_cast<std::intptr_t>(keys.data()), static_cast<std::int64_t>(keys.size()),
                          reinterpret_cast<std::intptr_t>(&stateSerial), (changed ? 1 : 0) | (static_cast<std::int64_t>(run) << 1));
  } else {
    handled = m_run(static_cast<int>(FromFrameHook(hook)), reinterpret_cast<std::intptr_t>(keys.data()),
                    static_cast<std::int64_t>(keys.size()), reinterpret_cast<std::intptr_t>(&stateSerial));
  }
  // A negative count means a failure, with its size the number handled: -3 is three handled. The
  // exception travels in the result instead of being thrown, so the caller still gets the count.
  if (handled < 0) {
    result.handled = static_cast<std::size_t>(-handled);
    result.failure = std::make_exception_ptr(TakeFailure());
  } else {
    result.handled = static_cast<std::size_t>(handled);
  }
  return result;
}

int HookDispatcher::UpdateRunId(std::span<const int> keys, bool& changed) {
  std::size_t id = m_nextUpdateRun;
  // Tries the run after the previous one first, and searches from the start only when the address
  // there differs. With two runs a frame, the guess after the second is 2, out of range, and the
  // search finds the first at 0.
  if (id >= m_updateRuns.size() || m_updateRuns[id].data != keys.data()) {
    id = 0;
    while (id < m_updateRuns.size() && m_updateRuns[id].data != keys.data()) ++id;
    if (id == m_updateRuns.size()) {
      // At the limit the caller falls back to m_run, which needs no array.
      if (id == kMaxUpdateRuns) return -1;
      m_updateRuns.emplace_back();
      m_updateRuns[id].data = keys.data();
    }
  }
  UpdateRun& run = m_updateRuns[id];
  // The four-iterator form compares lengths as well, so a list that grew or shrank at the same
  // address counts as changed.
  changed = !std::equal(keys.begin(), keys.end(), run.keys.begin(), run.keys.end());
  if (changed) run.keys.assign(keys.begin(), keys.end());
  m_nextUpdateRun = id + 1;
  return static_cast<int>(id);
}

// Run needs an error to store in its result, so a generic one is made when the forwarder hands
// back no exception object.
ScriptError HookDispatcher::TakeFailure() {
  ScriptValue failure = m_runtime.Invoke(m_takeFailure, {}, {});
  if (!failure.Is<ScriptObject>()) return ScriptError("System.Exception", "A hook failed without an exception", "");
  return m_runtime.ErrorOf(failure.Get<ScriptObject>());
}

}  // namespace quorvel
