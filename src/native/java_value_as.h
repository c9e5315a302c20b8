// JavaValueAs<R>: a bridge result as the host type a caller expects (text, number, bool or Java
// object). A value of another kind throws JavaError.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "native/host_java.h"

namespace quorvel {

template <class R>
R JavaValueAs(const JavaValue& value) {
  if constexpr (std::is_same_v<R, std::string>) {
    return JavaToString(value);
  } else if constexpr (std::is_same_v<R, bool>) {
    return JavaToBool(value);
  } else if constexpr (std::is_integral_v<R>) {
    return static_cast<R>(JavaToInt(value));
  } else if constexpr (std::is_floating_point_v<R>) {
    return static_cast<R>(JavaToDouble(value));
  } else {
    static_assert(std::is_same_v<R, JavaObject>, "a text, a number, a bool or a JavaObject");
    return JavaToObject(value);
  }
}

// An instance call on a host object whose failure raises to the caller.
template <class R>
R CallJava(const JavaObject& object, std::string_view method, std::vector<JavaValue> args = {}) {
  return JavaValueAs<R>(HostJava::Bridge().Call(object, method, std::move(args)));
}
inline void CallJava(const JavaObject& object, std::string_view method, std::vector<JavaValue> args = {}) {
  (void)HostJava::Bridge().Call(object, method, std::move(args));
}

}  // namespace quorvel
