// GtkThread: the one thread of the process that uses GTK. GTK is not thread-safe and must be used
// from the thread that initialised it, so every web window's work is posted here, and this thread
// runs GTK's main loop for the life of the process (GTK cannot be initialised twice).
//
//   GtkThread& gtk = GtkThread::Start();     // throws WebWindowError without a display
//   gtk.Post([] { /* GTK calls */ });
#pragma once

#include <functional>
#include <string>

namespace quorvel {

class GtkThread {
 public:
  // Starts the thread on the first call and waits until GTK is up; throws WebWindowError with
  // GTK's reason (no display, the display refused) then and on every later call.
  static GtkThread& Start();

  // Any thread. Runs `work` on the GTK thread, in the order posted; an exception it throws is
  // written to stderr and dropped (it would otherwise cross GLib's C callback).
  void Post(std::function<void()> work);
  // True on the GTK thread.
  bool IsCurrent() const;

 private:
  GtkThread() = default;
};

}  // namespace quorvel
