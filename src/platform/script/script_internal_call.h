// ScriptInternalCall: one row of a table that binds a C# `extern` method declared with
// [MethodImpl(MethodImplOptions.InternalCall)] to a C++ function. The C++ function takes the C#
// parameters in order: bool, std::int8_t..std::int64_t and their unsigned kinds, char16_t, float,
// double as themselves, every reference type (string, array, object) as a ScriptRef. A C++ exception
// leaving the function becomes a managed exception in the caller (ScriptError keeps its type name).
//
//   static std::int32_t Add(std::int32_t a, std::int32_t b) { return a + b; }
//   static const ScriptInternalCall kCalls[] = {ScriptInternalCall::Of<&Add>("Host.Native::Add")};
//   runtime.RegisterInternalCalls(kCalls);
#pragma once

#include <cstdint>
#include <exception>
#include <type_traits>

#include "platform/script/script_object.h"

namespace quorvel {

using ScriptNativeFunction = void (*)();

namespace script_detail {
// Turns the exception being handled into the calling thread's pending managed exception.
void SetPendingFromCurrentException() noexcept;

template <class T>
inline constexpr bool kInternalCallType =
    std::is_same_v<T, bool> || std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t> ||
    std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, std::uint64_t> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
    std::is_same_v<T, ScriptRef>;

// One letter per value kind as it crosses: v void, b bool, i up to 32-bit integers, l 64-bit
// integers, f float, d double, o reference.
template <class T>
constexpr char KindLetter() {
  if constexpr (std::is_void_v<T>) return 'v';
  else if constexpr (std::is_same_v<T, bool>) return 'b';
  else if constexpr (std::is_same_v<T, float>) return 'f';
  else if constexpr (std::is_same_v<T, double>) return 'd';
  else if constexpr (std::is_same_v<T, ScriptRef>) return 'o';
  else if constexpr (sizeof(T) == 8) return 'l';
  else return 'i';
}

template <auto F>
struct InternalCallThunk;

template <class R, class... A, R (*F)(A...)>
struct InternalCallThunk<F> {
  static_assert((kInternalCallType<A> && ...), "internal call parameters: primitives or ScriptRef");
  static_assert(std::is_void_v<R> || kInternalCallType<R>, "internal call result: void, a primitive or ScriptRef");
  // "i(oi)": result, then parameters (an instance method's target first).
  static constexpr char kKinds[] = {KindLetter<R>(), '(', KindLetter<A>()..., ')', '\0'};
  static R Call(A... args) noexcept {
    try {
      return F(args...);
    } catch (...) {
      SetPendingFromCurrentException();
    }
    if constexpr (!std::is_void_v<R>) return R{};
  }
};
}  // namespace script_detail

struct ScriptInternalCall {
  // "Namespace.Class::Method", or with the C# parameter list "Namespace.Class::Method(int,string)"
  // to pick one overload.
  const char* name{nullptr};
  ScriptNativeFunction function{nullptr};
  // The function's value kinds ("i(ii)"), checked against the C# declaration; null skips the check.
  const char* kinds{nullptr};

  // A row for `F`, wrapped so that a C++ exception reaches the managed caller.
  template <auto F>
  static ScriptInternalCall Of(const char* name) {
    using Thunk = script_detail::InternalCallThunk<F>;
    return {name, reinterpret_cast<ScriptNativeFunction>(&Thunk::Call), Thunk::kKinds};
  }
};

}  // namespace quorvel
