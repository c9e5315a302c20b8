/*
 * Hashes a stream of pieces in order on one worker thread. Callers queue memory buffers or file
 * ranges under a mutex; the worker takes them from the front, hashes with the lock released, then
 * returns emptied buffers to a spare list. The first error is kept and surfaces only when the
 * digest is requested, which waits until the queue is empty and the worker idle.
 */
#include "content/parallel_md5.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quorvel {

namespace {
constexpr std::size_t kSpareLimit = 64;
constexpr std::size_t kFileChunk = 1u << 20;
}  // namespace

struct ParallelMd5::Impl {
  struct Piece {
    Bytes bytes{};
    std::string path{};  // non-empty: `length` bytes of this file from `offset` on
    std::uint64_t offset{0};
    std::uint64_t length{0};
  };

  std::size_t maxQueuedBytes{0};
  std::mutex mutex;
  std::condition_variable work;   // pieces arrived, or stop
  std::condition_variable space;  // a piece was hashed
  std::deque<Piece> pieces{};
  std::vector<Bytes> spare{};
  std::size_t queuedBytes{0};
  bool busy{false};
  bool stop{false};
  // Lets a file range end between chunks of at most 1 MiB instead of being read to its end.
  std::atomic<bool> cancelled{false};  // stop, readable without the lock from inside a long piece
  std::string error{};
  Md5 md5{};  // touched by the worker only, or by Finish once the worker is idle
  std::thread worker{};

  void HashFile(const Piece& piece) {
    std::ifstream in(piece.path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(piece.offset));
    Bytes chunk(kFileChunk);
    std::uint64_t left = piece.length;
    while (in && left > 0 && !cancelled.load(std::memory_order_relaxed)) {
      const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, chunk.size()));
      in.read(reinterpret_cast<char*>(chunk.data()), want);
      const auto got = static_cast<std::size_t>(in.gcount());
      md5.Update(ByteSpan(chunk.data(), got));
      left -= got;
    }
    // Bytes remain after a failed open, a short file or a cancelled read; the first error wins.
    if (left > 0) {
      std::lock_guard lock(mutex);
      if (error.empty())
        error = "cannot read " + std::to_string(piece.length) + " bytes at " + std::to_string(piece.offset) + " of " + piece.path;
    }
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      work.wait(lock, [&] { return stop || !pieces.empty(); });
      if (stop) return;
      Piece piece = std::move(pieces.front());
      pieces.pop_front();
      // Set under the same lock as the pop, so Finish can't see an empty queue while the last
      // piece is still being hashed.
      busy = true;
      lock.unlock();
      try {
        if (piece.path.empty()) {
          md5.Update(piece.bytes);
        } else {
          HashFile(piece);
        }
      } catch (const std::exception& e) {
        // The queue lock is released here, so taking the mutex can't deadlock; an exception
        // leaving the thread would terminate the process.
        std::lock_guard errorLock(mutex);
        if (error.empty()) error = e.what();
      }
      lock.lock();
      busy = false;
      // Subtracted only after hashing, so the piece in progress still counts towards the limit.
      queuedBytes -= piece.bytes.size();
      if (piece.path.empty() && spare.size() < kSpareLimit) {
        piece.bytes.clear();
        spare.push_back(std::move(piece.bytes));
      }
      // Both Push and Finish wait on this condition, so all waiters must wake.
      space.notify_all();
    }
  }

  bool TryPush(Bytes& bytes) {
    std::lock_guard lock(mutex);
    if (queuedBytes + bytes.size() > maxQueuedBytes) return false;
    queuedBytes += bytes.size();
    pieces.push_back({.bytes = std::move(bytes), .path = {}, .offset = 0, .length = 0});
    bytes = Bytes();
    work.notify_one();
    return true;
  }

  void Push(Piece piece) {
    std::unique_lock lock(mutex);
    // Admits a piece whenever the queue is below the limit, whatever its size: with 15 of 16 MiB
    // queued, a 4 MiB buffer enters here, while TryPush declines it.
    space.wait(lock, [&] { return queuedBytes < maxQueuedBytes; });
    queuedBytes += piece.bytes.size();
    pieces.push_back(std::move(piece));
    work.notify_one();
  }
};

ParallelMd5::ParallelMd5(std::size_t maxQueuedBytes) : m_impl(std::make_unique<Impl>()) {
  m_impl->maxQueuedBytes = maxQueuedBytes;
  m_impl->worker = std::thread([impl = m_impl.get()] { impl->Run(); });
}

ParallelMd5::~ParallelMd5() {
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stop = true;
    m_impl->cancelled = true;
    m_impl->pieces.clear();
  }
  m_impl->work.notify_all();
  // Joined before Impl is destroyed, because the worker uses it through a raw pointer.
  m_impl->worker.join();
}

void ParallelMd5::UpdateFromFile(std::string path, std::uint64_t offset, std::uint64_t length) {
  if (length == 0) return;
  m_impl->Push({.bytes = {}, .path = std::move(path), .offset = offset, .length = length});
}

void ParallelMd5::Update(Bytes piece) {
  if (piece.empty()) return;
  m_impl->Push({.bytes = std::move(piece), .path = {}, .offset = 0, .length = 0});
}

bool ParallelMd5::TryUpdate(Bytes& piece) { return piece.empty() || m_impl->TryPush(piece); }

Bytes ParallelMd5::TakeSpare() {
  std::lock_guard lock(m_impl->mutex);
  if (m_impl->spare.empty()) return {};
  Bytes b = std::move(m_impl->spare.back());
  m_impl->spare.pop_back();
  return b;
}

std::array<std::uint8_t, 16> ParallelMd5::Finish() {
  std::unique_lock lock(m_impl->mutex);
  m_impl->space.wait(lock, [&] { return m_impl->pieces.empty() && !m_impl->busy; });
  if (!m_impl->error.empty()) throw std::runtime_error(m_impl->error);
  return m_impl->md5.Finish();
}

}  // namespace quorvel
