// BackgroundWorker: one thread that runs jobs in the order given, each returning what is to follow
// on the main thread (handed to MainThreadDispatcher, so it runs in a later frame of the engine).
// For per-file work (hashing, writing, moving files) that would otherwise hold the frame up.
//
//   worker.Post([path] {
//     const bool ok = Check(path);                 // on the worker
//     return [ok] { Report(ok); };                  // on the main thread
//   });
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quorvel {

class BackgroundWorker {
 public:
  using FollowUp = std::function<void()>;
  using Job = std::function<FollowUp()>;

  BackgroundWorker() = default;
  // Waits for the job under way; jobs not started are dropped, with their follow-ups.
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  // Any thread. The thread starts with the first job. A job that throws has no follow-up; the
  // exception is logged through the dispatcher.
  void Post(Job job);

 private:
  void Loop();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  bool m_stopping{false};
  std::thread m_thread;
};

}  // namespace quorvel
