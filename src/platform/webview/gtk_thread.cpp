#include "platform/webview/gtk_thread.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include "platform/webview/web_window.h"

namespace quorvel {
namespace {

// GTK itself is process-wide: one loop, started once, never stopped (it cannot be set up again).
struct LoopState {
  std::once_flag started;
  std::string error;
  std::thread::id id;
};

LoopState& Loop() {
  static LoopState* state = new LoopState();  // outlives static destructors: the thread may still run
  return *state;
}

gboolean RunPosted(gpointer data) {
  auto* work = static_cast<std::function<void()>*>(data);
  try {
    (*work)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "web window: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "web window: an unknown failure\n");
  }
  return G_SOURCE_REMOVE;
}

void DeletePosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

GtkThread& GtkThread::Start() {
  LoopState& loop = Loop();
  std::call_once(loop.started, [&loop] {
    std::promise<std::string> ready;
    std::future<std::string> answer = ready.get_future();
    std::thread([&loop, ready = std::move(ready)]() mutable {
      loop.id = std::this_thread::get_id();
      if (!gtk_init_check(nullptr, nullptr)) {
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        ready.set_value(std::string("GTK could not open the display (DISPLAY=") + (x ? x : "") + ", WAYLAND_DISPLAY=" +
                        (wayland ? wayland : "") + ")");
        return;
      }
      ready.set_value({});
      gtk_main();
    }).detach();
    loop.error = answer.get();
  });
  if (!loop.error.empty()) throw WebWindowError(loop.error);
  static GtkThread thread;
  return thread;
}

void GtkThread::Post(std::function<void()> work) {
  // An idle source of default priority: always queued (never run inside the caller, even on this
  // thread), in the order posted.
  g_idle_add_full(G_PRIORITY_DEFAULT, RunPosted, new std::function<void()>(std::move(work)), DeletePosted);
}

bool GtkThread::IsCurrent() const { return std::this_thread::get_id() == Loop().id; }

}  // namespace quorvel
