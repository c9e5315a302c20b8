#include "engine/background_worker.h"

#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/main_thread_dispatcher.h"

namespace quorvel {

BackgroundWorker::~BackgroundWorker() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_jobs.clear();
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void BackgroundWorker::Post(Job job) {
  if (!job) return;
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return;
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
  }
  m_wake.notify_one();
}

void BackgroundWorker::Loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
      if (m_stopping) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    FollowUp followUp;
    std::string failure;
    try {
      followUp = job();
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown exception";
    }
    if (!failure.empty()) {
      MainThreadDispatcher::Enqueue([failure] {
        if (Engine* engine = Engine::Current()) engine->log().Write(LogType::Exception, failure, "at BackgroundWorker job");
      });
    } else if (followUp) {
      MainThreadDispatcher::Enqueue(std::move(followUp));
    }
  }
}

}  // namespace quorvel
