// JavaClassStaticAgent<T>: the static side of one Java class. Each call opens the class, calls the
// static method or reads the static field, and lets the class handle go again; any failure (no such
// class, method or field, a Java exception, a result of another type) becomes log lines and the
// default result, never an error to the caller.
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
      JavaObject type = OpenClass();
      (void)HostJava::Bridge().CallStatic(type, methodName, std::move(args));
      return true;
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      return false;
    }
  }

  template <class R>
  R CallStatic(std::string_view methodName, std::vector<JavaValue> args = {}) const {
    try {
      JavaObject type = OpenClass();
      return JavaValueAs<R>(HostJava::Bridge().CallStatic(type, methodName, std::move(args)));
    } catch (const std::exception& e) {
      LogUtils::LogError(StringUtils::LinkText("Could not call class method ", methodName, " of class ", mJavaClassName()));
      LogUtils::LogException(e);
      return R{};
    }
  }

  template <class R>
  R GetStatic(std::string_view fieldName) const {
    try {
      JavaObject type = OpenClass();
      return JavaValueAs<R>(HostJava::Bridge().GetStatic(type, fieldName));
    } catch (const std::exception& e) {
      LogUtils::LogError(StringUtils::LinkText("Could not get class field ", fieldName, " of class ", mJavaClassName()));
      LogUtils::LogException(e);
      return R{};
    }
  }

 protected:
  JavaClassStaticAgent() = default;

 private:
  // The handle is released when the caller's copy goes, on every path.
  JavaObject OpenClass() const {
    const std::string name = mJavaClassName();
    JavaObject type = HostJava::Bridge().FindClass(name);
    if (!type) {
      LogUtils::LogError(StringUtils::LinkText("Could not get class ", name));
      throw JavaError(StringUtils::LinkText("java.lang.ClassNotFoundException: ", name));
    }
    return type;
  }
};

}  // namespace quorvel
