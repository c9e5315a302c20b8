// JavaClassStaticAgent<T>: the static side of one Java class. A call opens the class (once: the
// handle is kept, since classes of the system class loader never unload), calls the static method
// through the agent's call site for that name (made at the name's first call and kept, so a later
// call costs what a JavaStaticMethod's does) or reads the static field; any failure (no such class, method or field, a Java exception, a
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
#include <initializer_list>
#include <memory>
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
  bool CallStatic(std::string_view methodName, std::initializer_list<JavaValue> args = {}) const {
    try {
      (void)Site(methodName).Call(args);
      return true;
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
      return false;
    }
  }

  template <class R>
  R CallStatic(std::string_view methodName, std::initializer_list<JavaValue> args = {}) const {
    try {
      return JavaValueAs<R>(Site(methodName).Call(args));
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
  // A name's site is made once the class opens: while it is missing, each call looks again and logs.
  JavaStaticMethod& Site(std::string_view methodName) const {
    for (const std::unique_ptr<JavaStaticMethod>& site : m_sites)
      if (site->method() == methodName) return *site;
    (void)OpenClass();
    return *m_sites.emplace_back(std::make_unique<JavaStaticMethod>(mJavaClassName(), std::string(methodName)));
  }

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
  mutable std::vector<std::unique_ptr<JavaStaticMethod>> m_sites;  // a handful per class: a list is quickest
};

}  // namespace quorvel
