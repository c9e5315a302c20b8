// Calls host code from Java through a proxy; with "leak" that code loses an allocation. Under the
// leak checker the lost block must be reported although the JVM's frames are on its stack.
//
//   java_leak_child leak|clean
#include <cstring>

#include "platform/java/java_bridge.h"

namespace {

char* volatile g_sink = nullptr;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const bool leak = std::strcmp(argv[1], "leak") == 0;
  quorvel::JavaBridge& java = quorvel::JavaBridge::Instance();
  quorvel::JavaObject runnable = java.CreateProxy("java.lang.Runnable", [leak](const std::string&, const std::vector<quorvel::JavaValue>&) {
    char* block = new char[4096];
    block[0] = 1;
    g_sink = block;
    if (!leak) delete[] block;
    g_sink = nullptr;  // the only pointer is gone: a leak when not deleted
    return quorvel::JavaValue{};
  });
  (void)java.Call(runnable, "run");
  return 0;
}
