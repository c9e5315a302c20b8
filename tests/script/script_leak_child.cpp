// Runs hot-fix code that calls a host operation; with "leak" the operation loses an allocation.
// Under the leak checker the lost block must be reported even though script frames are on its stack.
//
//   script_leak_child ASSEMBLY_DIR leak|clean
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/script/script_runtime.h"

namespace {

bool g_leak = false;
char* volatile g_sink = nullptr;

std::int32_t LeakingAdd(std::int32_t a, std::int32_t b) {
  char* block = new char[4096];
  block[0] = static_cast<char>(a);
  g_sink = block;
  if (!g_leak) delete[] block;
  g_sink = nullptr;  // the only pointer is gone: a leak when not deleted
  return a + b;
}

quorvel::Bytes Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return quorvel::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  g_leak = std::strcmp(argv[2], "leak") == 0;
  const std::string dir = argv[1];
  quorvel::ScriptRuntime runtime;
  runtime.LoadAssembly(Read(dir + "/TestHost.dll"));
  runtime.LoadAssembly(Read(dir + "/TestHotFix.dll"));
  static const quorvel::ScriptInternalCall calls[] = {quorvel::ScriptInternalCall::Of<&LeakingAdd>("TestHost.Native::Add")};
  (void)runtime.RegisterInternalCalls(calls);
  auto type = runtime.FindType("HotFix.Calls");
  auto method = type ? type->FindMethod("Add", 2) : std::nullopt;
  if (!method) return 3;
  return runtime.Invoke(*method, {}, {quorvel::ScriptValue(2), quorvel::ScriptValue(40)}) == quorvel::ScriptValue(42) ? 0 : 4;
}
