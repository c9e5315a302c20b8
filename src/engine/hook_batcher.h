// HookBatcher: lets the engine call one frame hook on a run of components in a single call, for
// components whose hooks live behind a costly boundary (script behaviours: one crossing into the
// runtime per run instead of one per component). A component joins with SetHookBatch; the engine
// gathers consecutive members of one batcher in its frame order, after its usual checks, and hands
// them over by key.
//
//   HookBatchResult Run(FrameHook hook, std::span<const int> keys, const std::uint32_t& serial) override {
//     // call keys[0..] in order; stop after a call once `serial` moved or a call threw
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

namespace quorvel {

// The frame hooks a batcher may be handed (onGui always runs one component at a time).
enum class FrameHook : int {
  FixedStep = 0,  // onFixedStep
  Frame = 1,      // onFrame
  LateFrame = 2,  // onLateFrame
};

struct HookBatchResult {
  std::size_t handled{0};         // members called (or skipped by the batcher); at least 1 of a non-empty run
  std::exception_ptr failure{};   // set when the last handled member's hook threw
};

class HookBatcher {
 public:
  virtual ~HookBatcher() = default;
  // Calls `hook` for keys in order. Must stop after the call that changes `stateSerial` (the
  // engine's count of enabled, active and destroyed changes; it lives at a fixed address while the
  // call runs) or that throws, so the engine can check the rest again before they are called.
  virtual HookBatchResult Run(FrameHook hook, std::span<const int> keys, const std::uint32_t& stateSerial) = 0;
};

}  // namespace quorvel
