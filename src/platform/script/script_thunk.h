// ScriptThunk: a static managed method of integer parameters (bool, int, long, enums) and an integer
// or void result, called straight through its unmanaged thunk: the cheapest crossing into the
// runtime, for calls made many times per frame. Cheap to copy; valid while its runtime lives.
//
//   ScriptThunk run = runtime.Thunk(*type.FindMethod("Run", 3));
//   std::int64_t handled = run(hook, first, count);   // ScriptError when the method throws
#pragma once

#include <cstdint>

namespace quorvel {

class ScriptThunk {
 public:
  ScriptThunk() = default;

  [[nodiscard]] bool valid() const { return m_thunk != nullptr; }
  [[nodiscard]] int arity() const { return m_arity; }

  // Calls with exactly arity() arguments (further ones are ignored, missing ones are 0); 0 for a
  // void method. A managed exception comes back as ScriptError, with the frames of hidden classes
  // left out of its stack trace (ScriptRuntime::HideFramesOf).
  std::int64_t operator()(std::int64_t a = 0, std::int64_t b = 0, std::int64_t c = 0, std::int64_t d = 0) const;

 private:
  friend class ScriptRuntime;
  void* m_thunk{nullptr};
  void* m_domain{nullptr};
  int m_arity{0};
  int m_result{0};  // the result's type code
};

}  // namespace quorvel
