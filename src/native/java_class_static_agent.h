// JavaClassStaticAgent<T>: the static side of one Java class. A call opens the class (once: the
// handle is kept, since classes of the system class loader never unload), calls the static method
// or reads the static field; any failure (no such class, method or field, a Java exception, a
// result of another type) becomes log lines and the default result, never an error to the caller.
// A class that is missing is looked for again on the next call.
//
//   class AndroidGlobalPlatform : public JavaClassStaticAgent<AndroidGlobalPlatform> {
//    public:
//     std::string mJavaClassName() const override { return "com.veltrop.common.device.Platform"; }
//   };
//   AndroidGlobalPlatform::Singleton().CallStatic("ShowMessagePopup", {title, message, ok});
//   JavaObject p = AndroidGlobalPlatform::Singleton().CallStatic<JavaObject>("getInstance", {activity});
//
// Main thread only.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log_utils.h"
#include "native/java_value_as.h"
#include "native/host_java.h"
#include "util/string_utils.h"

namespace quorvel {

template <class T>
class JavaClassStaticAgent {
 public:
  virtual ~JavaClassStaticAgent() = default;

  // One agent per type, made on first use and kept for the process.
  static T& Singleton() {
    static T* agent = new T();
    return *agent;
  }

  virtual std::string mJavaClassName() const = 0;

  // False when the call failed (logged): a caller waiting for the host's answer knows none comes.
  bool CallStatic(std::string_view methodName, std::vector<JavaValue> args = {}) const {
    try {
      (void)HostJava::Bridge().CallStatic(OpenClass(), methodName, std::move(args));
      return true;
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      return false;
    }
  }

  template <class R>
  R CallStatic(std::string_view methodName, std::vector<JavaValue> args = {}) const {
    try {
      return JavaValueAs<R>(HostJava::Bridge().CallStatic(OpenClass(), methodName, std::move(args)));
    } catch (const std::exception& e) {
      LogUtils::LogError(StringUtils::LinkText("Could not call class method ", methodName, " of class ", mJavaClassName()));
      LogUtils::LogException(e);
      return R{};
    }
  }

  template <class R>
  R GetStatic(std::string_view fieldName) const {
    try {
      return JavaValueAs<R>(HostJava::Bridge().GetStatic(OpenClass(), fieldName));
    } catch (const std::exception& e) {
      LogUtils::LogError(StringUtils::LinkText("Could not get class field ", fieldName, " of class ", mJavaClassName()));
      LogUtils::LogException(e);
      return R{};
    }
  }

 protected:
  JavaClassStaticAgent() = default;

 private:
  const JavaObject& OpenClass() const {
    if (m_type) return m_type;
    const std::string name = mJavaClassName();
    JavaObject type = HostJava::Bridge().FindClass(name);
    if (!type) {
      LogUtils::LogError(StringUtils::LinkText("Could not get class ", name));
      throw JavaError(StringUtils::LinkText("java.lang.ClassNotFoundException: ", name));
    }
    m_type = std::move(type);
    return m_type;
  }

  mutable JavaObject m_type;
};

}  // namespace quorvel
