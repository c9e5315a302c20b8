#include "engine/main_thread_dispatcher.h"

#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/engine.h"

namespace quorvel::MainThreadDispatcher {
namespace {

std::mutex g_mutex;  // guards g_queue only: the hook state below is main-thread state
std::deque<std::function<void()>> g_queue;
std::function<void()> g_waker;  // guarded by g_mutex too

// The engine we are hooked into. The frame service owns a Hook; when the engine dies it destroys
// its services and so tells us, which keeps us from touching a dead engine (or one that reuses
// its address).
Engine* g_engine = nullptr;
Engine::ListenerId g_service = 0;

struct Hook {
  Engine* engine;
  explicit Hook(Engine* e) : engine(e) {}
  Hook(const Hook&) = delete;
  Hook& operator=(const Hook&) = delete;
  ~Hook() {
    if (g_engine == engine) {
      g_engine = nullptr;
      g_service = 0;
    }
  }
};

}  // namespace

void Init() {
  Engine* current = Engine::Current();
  if (!current || current == g_engine) return;
  if (g_engine) {
    Engine* old = std::exchange(g_engine, nullptr);
    old->RemoveFrameService(std::exchange(g_service, 0));
  }
  auto hook = std::make_shared<Hook>(current);
  g_engine = current;
  g_service = current->AddFrameService([hook] { Drain(); });
}

void Enqueue(std::function<void()> action) {
  if (!action) return;
  std::function<void()> wake;
  {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(action));
    wake = g_waker;
  }
  if (wake) wake();
}

void SetWaker(std::function<void()> wake) {
  std::lock_guard lock(g_mutex);
  g_waker = std::move(wake);
}

void Drain() {
  // Take what is queued now; actions queued while these run wait for the next drain.
  std::deque<std::function<void()>> actions;
  {
    std::lock_guard lock(g_mutex);
    actions.swap(g_queue);
  }
  for (auto& action : actions) {
    std::string failure;
    try {
      action();
      continue;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown exception";
    }
    if (Engine* engine = Engine::Current())
      engine->log().Write(LogType::Exception, failure, "at MainThreadDispatcher action");
  }
}

}  // namespace quorvel::MainThreadDispatcher
