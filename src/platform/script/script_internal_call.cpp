#include "platform/script/script_internal_call.h"

#include "platform/script/mono_embedding.h"

namespace quorvel::script_detail {

void SetPendingFromCurrentException() noexcept {
  // The managed caller sees the exception when the internal call returns; a C++ exception must never
  // unwind through managed frames.
  MonoException* exception = nullptr;
  try {
    throw;
  } catch (const ScriptError& e) {
    exception = ExceptionFromHost(e.TypeName(), e.Message());
  } catch (const std::exception& e) {
    exception = ExceptionFromHost("", e.what());
  } catch (...) {
    exception = ExceptionFromHost("", "Unknown host failure in an internal call");
  }
  mono_runtime_set_pending_exception(exception, 1);
}

}  // namespace quorvel::script_detail
