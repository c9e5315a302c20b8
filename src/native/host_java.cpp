/*
 * Hands out the process's Java bridge, with its message sink connected once beforehand.
 */
#include "native/host_java.h"

#include <cstdio>
#include <mutex>

#include "engine/engine.h"

namespace quorvel {

JavaBridge& HostJava::Bridge() {
  static std::once_flag wired;
  std::call_once(wired, [] {
    JavaBridge::SetHostMessageSink([](std::string node, std::string method, std::string text) {
      // Looked up for each message, so the engine running at that moment gets it; without one the
      // text is lost.
      if (Engine* engine = Engine::Current()) {
        engine->PostHostMessage(std::move(node), std::move(method), std::move(text));
      } else {
        std::fprintf(stderr, "host message %s.%s dropped: no engine runs\n", node.c_str(), method.c_str());
      }
    });
  });
  return JavaBridge::Instance();
}

}  // namespace quorvel
