// ScriptThreadAttachment: makes a thread that the script runtime does not know (an HTTP worker, a
// JVM thread) known to it for the scope, so it may touch managed objects; detaches at the end. On a
// thread already known it does nothing.
//
//   std::thread([&] { ScriptThreadAttachment attach; runtime.Invoke(onDone, {}, {}); }).join();
#pragma once

namespace quorvel {

class ScriptThreadAttachment {
 public:
  ScriptThreadAttachment();
  ~ScriptThreadAttachment();
  ScriptThreadAttachment(const ScriptThreadAttachment&) = delete;
  ScriptThreadAttachment& operator=(const ScriptThreadAttachment&) = delete;

  // True when this scope attached the thread (it was unknown before).
  [[nodiscard]] bool Attached() const { return m_thread != nullptr; }

 private:
  void* m_thread{nullptr};
};

}  // namespace quorvel
