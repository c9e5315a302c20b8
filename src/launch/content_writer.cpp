/*
 * Moves file writing to one worker thread fed by a queue under a single mutex. Submit adds jobs,
 * Work writes them into a sync group and commits it, and TakeDurable collects what was committed.
 * The worker releases the mutex during disk work, so callers can go on queueing and collecting
 * meanwhile. The first failure is kept and empties the queue.
 */
#include "launch/content_writer.h"

#include <utility>

#include "platform/file_system.h"

namespace quorvel {

ContentWriter::ContentWriter() : m_worker([this] { Work(); }) {}

ContentWriter::~ContentWriter() {
  // Draining comes before the stop flag, and the join last, because the worker uses the members
  // until Work returns.
  Drain();
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_worker.join();
}

void ContentWriter::Submit(std::string path, Bytes bytes, ResInfo entry) {
  std::unique_lock lock(m_mutex);
  // The limit is tested before this file is added, so one file may take the queue past it. A
  // failure also ends the wait, and the file is then dropped.
  m_settled.wait(lock, [&] { return m_queuedBytes <= kMaxQueuedBytes || m_failure; });
  if (m_failure) return;
  m_queuedBytes += bytes.size();
  m_jobs.push_back({std::move(path), std::move(bytes), std::move(entry)});
  m_wake.notify_all();
}

std::vector<ResInfo> ContentWriter::TakeDurable() {
  std::lock_guard lock(m_mutex);
  return std::exchange(m_durable, {});
}

std::optional<ContentWriter::Failure> ContentWriter::failure() const {
  std::lock_guard lock(m_mutex);
  return m_failure;
}

void ContentWriter::Drain() {
  std::unique_lock lock(m_mutex);
  m_drain = true;
  m_wake.notify_all();
  m_settled.wait(lock, [&] { return (m_jobs.empty() && m_unsynced == 0) || m_failure; });
  m_drain = false;
}

void ContentWriter::Work() {
  FileSystem::SyncGroup group;
  std::vector<ResInfo> written;  // in the group, not yet synced
  std::chrono::steady_clock::time_point groupStart{};
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (m_jobs.empty() && written.empty()) {
      m_settled.notify_all();
      if (m_stop) return;
      m_wake.wait(lock);
      continue;
    }
    // A group is due at 64 files, at 250 ms, or in a drain once no job is left to join it; a due
    // group goes before further jobs.
    const bool groupDue = !written.empty() && (written.size() >= kGroupFiles || (m_drain && m_jobs.empty()) ||
                                                std::chrono::steady_clock::now() - groupStart >= kGroupAge);
    if (!groupDue && !m_jobs.empty()) {
      Job job = std::move(m_jobs.front());
      m_jobs.pop_front();
      lock.unlock();
      std::optional<std::string> error;
      try {
        group.Write(job.path, std::string_view(reinterpret_cast<const char*>(job.bytes.data()), job.bytes.size()));
      } catch (const std::exception& e) {
        error = e.what();
      }
      lock.lock();
      m_queuedBytes -= job.bytes.size();
      m_settled.notify_all();
      if (error) {
        if (!m_failure) m_failure = Failure{job.entry, *error};
        m_jobs.clear();
        continue;
      }
      if (written.empty()) groupStart = std::chrono::steady_clock::now();
      written.push_back(std::move(job.entry));
      ++m_unsynced;
      continue;
    }
    if (!groupDue) {
      // Nothing queued and a young group: it is synced once old enough, or sooner when drained.
      m_wake.wait_until(lock, groupStart + kGroupAge);
      continue;
    }
    std::vector<ResInfo> syncing = std::move(written);
    written.clear();
    lock.unlock();
    std::optional<std::string> error;
    try {
      group.Commit();
    } catch (const std::exception& e) {
      error = e.what();
    }
    lock.lock();
    m_unsynced -= syncing.size();
    if (error) {
      // The commit covers the whole group, so the entry named is just its first file, and none of
      // the group is handed back as durable.
      if (!m_failure) m_failure = Failure{syncing.front(), *error};
      m_jobs.clear();
    } else {
      m_durable.insert(m_durable.end(), std::make_move_iterator(syncing.begin()), std::make_move_iterator(syncing.end()));
    }
    m_settled.notify_all();
  }
}

}  // namespace quorvel
