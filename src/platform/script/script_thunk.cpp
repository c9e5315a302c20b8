/*
 * Calls a static managed method through a native function pointer, using the pointer, domain,
 * arity and result code that ScriptRuntime::Thunk filled in. The arguments travel as 64-bit
 * integers, a managed exception comes back through an extra last parameter, and the raw result is
 * then narrowed to its declared type.
 */
#include "platform/script/script_thunk.h"

#include "platform/script/mono_embedding.h"

namespace quorvel {

std::int64_t ScriptThunk::operator()(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) const {
  if (m_thunk == nullptr) throw ScriptError("A script thunk was called before it was made");
  script_detail::DomainScope scope(static_cast<MonoDomain*>(m_domain));
  MonoException* exception = nullptr;
  using R = std::int64_t;
  using E = MonoException**;
  R result = 0;
  // The pointer must be cast to the exact parameter count, because the exception address comes
  // right after the last argument. ScriptRuntime::Thunk admits at most four parameters, so the
  // default case means four.
  switch (m_arity) {
    case 0: result = reinterpret_cast<R (*)(E)>(m_thunk)(&exception); break;
    case 1: result = reinterpret_cast<R (*)(R, E)>(m_thunk)(a, &exception); break;
    case 2: result = reinterpret_cast<R (*)(R, R, E)>(m_thunk)(a, b, &exception); break;
    case 3: result = reinterpret_cast<R (*)(R, R, R, E)>(m_thunk)(a, b, c, &exception); break;
    default: result = reinterpret_cast<R (*)(R, R, R, R, E)>(m_thunk)(a, b, c, d, &exception); break;
  }
  if (exception != nullptr) throw script_detail::ErrorFromException(reinterpret_cast<MonoObject*>(exception));
  // Only the low bits of a narrow result are defined in the register.
  switch (m_result) {
    case MONO_TYPE_VOID: return 0;
    // A raw 0x100 has a zero low byte and therefore means false.
    case MONO_TYPE_BOOLEAN: return (result & 0xFF) != 0 ? 1 : 0;
    case MONO_TYPE_I1: return static_cast<std::int8_t>(result);
    case MONO_TYPE_U1: return static_cast<std::uint8_t>(result);
    case MONO_TYPE_I2: return static_cast<std::int16_t>(result);
    case MONO_TYPE_U2:
    case MONO_TYPE_CHAR: return static_cast<std::uint16_t>(result);
    case MONO_TYPE_I4: return static_cast<std::int32_t>(result);
    case MONO_TYPE_U4: return static_cast<std::uint32_t>(result);
    default: return result;
  }
}

}  // namespace quorvel
