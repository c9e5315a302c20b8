// FrameTask: a routine that the engine resumes once per frame, or after a wait, until it finishes.
//
//   FrameTask Blink(TextLabel& label) {
//     for (int i = 0; i < 3; ++i) { label.visible = !label.visible; co_await WaitForSeconds(0.2); }
//   }
//   FrameTaskHandle h = component.StartTask(Blink(label));
//   component.StopTask(h);
//
// A FrameTask is a cheap shared handle: copies name the same routine, so a caller may keep one to stop
// the routine later ("by routine"). Routines that are not C++ coroutines (script enumerators) are
// wrapped with FromSteps.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// What a routine waits for before it is resumed.
struct FrameTaskWait {
  enum class Kind {
    NextFrame,    // resumed in the next frame's task pass
    GameSeconds,  // resumed once scaled game time has advanced by `seconds`
    RealSeconds,  // resumed once unscaled real time has advanced by `seconds`
  };
  Kind kind{Kind::NextFrame};
  double seconds{0.0};

  // co_await support: the promise records the wait and the routine suspends.
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) const noexcept {
    handle.promise().pending = *this;
  }
  void await_resume() const noexcept {}
};

inline FrameTaskWait NextFrame() { return {FrameTaskWait::Kind::NextFrame, 0.0}; }
inline FrameTaskWait WaitForSeconds(double seconds) { return {FrameTaskWait::Kind::GameSeconds, seconds}; }
inline FrameTaskWait WaitForRealSeconds(double seconds) { return {FrameTaskWait::Kind::RealSeconds, seconds}; }

class FrameTask {
 public:
  // One step of a non-coroutine routine: returns the next wait, or nullopt when the routine has finished.
  using Step = std::function<std::optional<FrameTaskWait>()>;

  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  FrameTask() = default;
  static FrameTask FromSteps(Step step);

  // Runs the routine up to its next wait. Returns that wait, or nullopt when finished.
  // An exception thrown by the routine finishes it and propagates to the caller (the engine logs it).
  // Resuming a routine from inside itself throws std::logic_error.
  std::optional<FrameTaskWait> Resume();

  bool valid() const { return static_cast<bool>(m_state); }
  bool done() const;  // an empty FrameTask counts as done
  bool operator==(const FrameTask& other) const { return m_state == other.m_state; }

 private:
  struct State;
  explicit FrameTask(std::shared_ptr<State> state) : m_state(std::move(state)) {}
  std::shared_ptr<State> m_state;
};

struct FrameTask::promise_type {
  std::optional<FrameTaskWait> pending;
  std::exception_ptr error;

  FrameTask get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

// Identifies one started run of a routine on a component. Zero is "none".
struct FrameTaskHandle {
  std::uint64_t id{0};
  bool valid() const { return id != 0; }
  bool operator==(const FrameTaskHandle&) const = default;
};

}  // namespace quorvel
