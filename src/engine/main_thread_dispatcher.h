// MainThreadDispatcher: a thread-safe queue of actions that the current engine drains on the main
// thread at the start of each frame (and, with the HTTP client attached, while it waits between
// frames).
//
//   MainThreadDispatcher::Init();                          // once, at start-up
//   std::thread([] { MainThreadDispatcher::Enqueue([] { /* runs on the main thread */ }); }).detach();
#pragma once

#include <functional>

namespace quorvel::MainThreadDispatcher {

// Hooks the queue into the current engine's frame loop; again after a new engine was made.
void Init();
// Any thread. Actions run in the order queued; one that throws is logged and the rest still run.
void Enqueue(std::function<void()> action);
// Runs what is queued now (the frame hook calls this).
void Drain();
// Called (on the queuing thread) after each Enqueue, so a main loop that sleeps waiting for the
// network wakes for the action at once; empty turns it off.
void SetWaker(std::function<void()> wake);

}  // namespace quorvel::MainThreadDispatcher
