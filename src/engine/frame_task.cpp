#include "engine/frame_task.h"

#include <stdexcept>
#include <utility>

namespace quorvel {

// Shared by every copy of a FrameTask; owns the coroutine frame, which dies with the last copy.
struct FrameTask::State {
  Handle coroutine;
  Step step;
  bool finished{false};
  bool running{false};

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (coroutine) coroutine.destroy();
  }
};

FrameTask FrameTask::promise_type::get_return_object() {
  auto state = std::make_shared<State>();
  state->coroutine = Handle::from_promise(*this);
  return FrameTask(std::move(state));
}

FrameTask FrameTask::FromSteps(Step step) {
  auto state = std::make_shared<State>();
  state->step = std::move(step);
  state->finished = !state->step;
  return FrameTask(std::move(state));
}

bool FrameTask::done() const { return !m_state || m_state->finished; }

std::optional<FrameTaskWait> FrameTask::Resume() {
  // Keep the state alive even if the routine drops the last other copy of itself while it runs.
  std::shared_ptr<State> state = m_state;
  if (!state || state->finished) return std::nullopt;
  if (state->running) throw std::logic_error("FrameTask resumed from inside itself");

  struct Running {
    State& s;
    explicit Running(State& st) : s(st) { s.running = true; }
    ~Running() { s.running = false; }
  } running(*state);

  if (state->coroutine) {
    promise_type& promise = state->coroutine.promise();
    promise.pending.reset();
    state->coroutine.resume();
    if (promise.error) {
      state->finished = true;
      std::rethrow_exception(std::exchange(promise.error, nullptr));
    }
    if (state->coroutine.done()) {
      state->finished = true;
      return std::nullopt;
    }
    return promise.pending.value_or(NextFrame());
  }

  std::optional<FrameTaskWait> wait;
  try {
    wait = state->step();
  } catch (...) {
    state->finished = true;
    throw;
  }
  if (!wait) state->finished = true;
  return wait;
}

}  // namespace quorvel
