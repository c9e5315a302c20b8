// JavaValueAs<R>: a bridge result as the host type a caller expects (text, number, bool or Java
// object). A value of another kind throws JavaError. CallJava<R>: an instance call through its call
// site, the result as R.
//
//   JavaMethod mGetMute{"GetMute"};                          // the caller's member
//   int muted = CallJava<int>(mGetMute, mPluginPlatform);
#pragma once

#include <cstdint>
#include <initializer_list>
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

// An instance call on a host object through its call site; a failure raises to the caller.
template <class R>
R CallJava(JavaMethod& site, const JavaObject& object, std::initializer_list<JavaValue> args = {}) {
  return JavaValueAs<R>(site.Call(object, args));
}
inline void CallJava(JavaMethod& site, const JavaObject& object, std::initializer_list<JavaValue> args = {}) {
  (void)site.Call(object, args);
}

}  // namespace quorvel
