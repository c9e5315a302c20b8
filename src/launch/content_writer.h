// ContentWriter: writes finished content files on a worker thread, so creating, writing and syncing
// files never holds the frame (or the next transfer) up. Files are replaced atomically and synced in
// groups (64 files, or 250 ms after a group's first file, or when drained); a file is handed back as
// durable only once its group's sync returned, and only then may the caller record it.
//
//   ContentWriter writer;
//   writer.Submit(path, std::move(bytes), entry);
//   for (ResInfo& done : writer.TakeDurable()) list.Update(done);   // on the main thread, any time
//   writer.Drain();                                                  // at the end: all written and synced
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launch/res_info.h"
#include "platform/crypto.h"

namespace quorvel {

class ContentWriter {
 public:
  ContentWriter();
  ~ContentWriter();  // drains what was submitted
  ContentWriter(const ContentWriter&) = delete;
  ContentWriter& operator=(const ContentWriter&) = delete;

  // Queues a file; blocks while more than kMaxQueuedBytes wait to be written.
  void Submit(std::string path, Bytes bytes, ResInfo entry);
  // The files made durable since the last call, in the order they were submitted.
  std::vector<ResInfo> TakeDurable();
  // The first failure (the file's entry and the cause); files after it are not written.
  struct Failure {
    ResInfo entry;
    std::string cause;
  };
  std::optional<Failure> failure() const;
  // Waits until every submitted file is written and synced (or the writer failed).
  void Drain();

  static constexpr std::size_t kGroupFiles = 64;
  static constexpr std::chrono::milliseconds kGroupAge{250};
  static constexpr std::size_t kMaxQueuedBytes = 64u << 20;

 private:
  struct Job {
    std::string path;
    Bytes bytes;
    ResInfo entry;
  };
  void Work();

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;     // the worker: a job, a drain, or the end
  std::condition_variable m_settled;  // callers: room in the queue, or drained
  std::deque<Job> m_jobs;
  std::size_t m_queuedBytes{0};
  std::size_t m_unsynced{0};  // written by the worker, not yet synced
  bool m_drain{false};
  bool m_stop{false};
  std::vector<ResInfo> m_durable;
  std::optional<Failure> m_failure;
  std::thread m_worker;
};

}  // namespace quorvel
