// JavaBridge: calls into Java classes and objects of an embedded JVM, and Java interface proxies
// whose methods run host code. One JVM per process, started on first use; its class path is
// $QUORVEL_JAVA_CLASSPATH, else every jar in the "java" folder beside the executable, else the
// build's java folder.
//
//   JavaBridge& java = JavaBridge::Instance();
//   JavaObject platform = java.FindClass("com.veltrop.common.device.Platform");
//   JavaValue channel = java.Call(instance, "GetChannel", {});           // a std::string
//   java.CallStatic(platform, "ShowMessagePopup", {"title", "text", "OK"});
//
// Methods are found by name and by the kinds of the arguments given (a std::int32_t fits an int or
// long parameter, a float a float or double one, a text a String or Object, a JavaObject or null
// any object parameter); results come back in the method's own type (void as monostate; an Object
// that is a String, a boxed number or a Boolean as that value). Strings
// cross as UTF-16, so every character survives. A Java exception becomes a JavaError with the
// exception's text and its Java stack; nothing of Java's stays pending. Local references are freed
// before each call returns; a JavaObject holds a global reference released with its last copy.
// Any thread may call (threads are attached to the JVM on first use).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel {

class JavaError : public std::runtime_error {
 public:
  explicit JavaError(const std::string& message, std::string javaStack = {})
      : std::runtime_error(message), m_javaStack(std::move(javaStack)) {}
  // The exception's stack as Java prints it; empty for failures found on the host side.
  const std::string& javaStack() const { return m_javaStack; }

 private:
  std::string m_javaStack;
};

// A Java object (classes included) held by the host; absent when default-made.
class JavaObject {
 public:
  JavaObject() = default;
  explicit operator bool() const { return m_ref != nullptr; }
  // Java identity (==), not equals(); two absent objects are the same.
  bool SameAs(const JavaObject& other) const;
  // The object's class name as Java gives it ("com.example.Thing"); empty when absent.
  std::string ClassName() const;

  struct Ref;  // the bridge's global reference, opaque here

 private:
  friend struct JavaObjectAccess;
  std::shared_ptr<Ref> m_ref;
};

using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, JavaObject>;

class JavaBridge {
 public:
  // Starts the JVM on the first call; throws JavaError when it cannot start (then and on every
  // later call, with the first failure's cause).
  static JavaBridge& Instance();
  // True when libjsig is in the process (linked, preloaded, or opened by the bridge before the JVM,
  // with this library's sigaction routing every call of the process through it).
  static bool SignalChainingLoaded();
  // True once the JVM runs in this process.
  static bool Started();
  // Where the host messages that Java posts go (node, method, text), on the posting thread; unset,
  // they are dropped with a line on stderr. The bridge knows no engine: its user wires one in.
  using HostMessageSink = std::function<void(std::string node, std::string method, std::string text)>;
  static void SetHostMessageSink(HostMessageSink sink);

  // The class of that name ("a.b.C" or "a/b/C"), or absent when no such class loads.
  JavaObject FindClass(std::string_view name);
  // Static method call and static field read on a class from FindClass. Throw JavaError.
  JavaValue CallStatic(const JavaObject& type, std::string_view method, std::vector<JavaValue> args = {});
  JavaValue GetStatic(const JavaObject& type, std::string_view field);
  // Instance method call. Throws JavaError (an absent object included).
  JavaValue Call(const JavaObject& object, std::string_view method, std::vector<JavaValue> args = {});

  // A Java object implementing the interface `interfaceName`; each call of one of its methods runs
  // `handler` on the calling Java thread with the method's name and its arguments, and the handler's
  // result goes back to Java converted to the method's result type. A handler's exception reaches the
  // Java caller as a RuntimeException. Once the last host copy of the proxy is gone, further calls
  // from Java fail with an IllegalStateException.
  using ProxyHandler = std::function<JavaValue(const std::string& method, const std::vector<JavaValue>& args)>;
  JavaObject CreateProxy(std::string_view interfaceName, ProxyHandler handler);

  JavaBridge(const JavaBridge&) = delete;
  JavaBridge& operator=(const JavaBridge&) = delete;

 private:
  JavaBridge() = default;
  ~JavaBridge() = default;  // never runs: the JVM lives as long as the process
};

struct JavaCallSite;  // what a call site's first call resolved, opaque here

// JavaStaticMethod: one call site of a static Java method, for calls made often. The class and
// the method are resolved at the first call (the method by the kinds of that call's arguments, as
// CallStatic finds it) and kept, since classes of the system class loader never unload; later calls
// with arguments of the same kinds (an absent value where an object goes included) cost a plain JNI
// call and the conversions: no lookup, no lock, and no local frame when the arguments and the
// result are primitive. A call with arguments of other kinds is answered the by-name way, as
// CallStatic would (another overload, say). The failure's text (class, method, Java's message and
// stack) is built only when a call fails. A resolution that failed is tried again at the next call.
//
//   static JavaStaticMethod signum("java.lang.Integer", "signum");
//   JavaValue sign = signum.Call({std::int32_t{-5}});   // -1
//
// Any thread. Throws JavaError like CallStatic (the JVM not starting, with its first failure's
// cause; no such class or method; a Java exception).
class JavaStaticMethod {
 public:
  JavaStaticMethod(std::string className, std::string method);
  ~JavaStaticMethod();
  JavaStaticMethod(const JavaStaticMethod&) = delete;
  JavaStaticMethod& operator=(const JavaStaticMethod&) = delete;

  JavaValue Call(std::initializer_list<JavaValue> args = {});
  const std::string& method() const { return m_method; }

 private:
  const JavaCallSite& Resolve(std::initializer_list<JavaValue> args);

  std::string m_className;
  std::string m_method;
  std::atomic<JavaCallSite*> m_site{nullptr};
};

// JavaMethod: one call site of an instance method, the same for objects. Resolved at the first call
// against that object's class and kept; a later call on an object of that class (or one derived
// from it) with arguments of the same kinds costs a plain JNI call and the conversions (the
// object's class is checked when the site meets an object other than the last one it checked). A call on an object of another class, or with arguments of other kinds, is answered
// the by-name way, as Call would: right, only slower.
//
//   JavaMethod getMute{"GetMute"};                        // a member of the service that calls it
//   int muted = JavaToInt(getMute.Call(platform));
//
// Any thread. Throws JavaError like Call (the JVM not starting, with its first failure's cause; an
// absent object; no such method; a Java exception).
class JavaMethod {
 public:
  explicit JavaMethod(std::string method);
  ~JavaMethod();
  JavaMethod(const JavaMethod&) = delete;
  JavaMethod& operator=(const JavaMethod&) = delete;

  JavaValue Call(const JavaObject& object, std::initializer_list<JavaValue> args = {});
  const std::string& method() const { return m_method; }

 private:
  const JavaCallSite& Resolve(const JavaObject& object, std::initializer_list<JavaValue> args);

  std::string m_method;
  std::atomic<JavaCallSite*> m_site{nullptr};
};

// A JavaValue seen as a given host type, for callers that know what a method returns.
// Numbers convert between the widths; a mismatch (a text read as a bool) throws JavaError.
bool JavaToBool(const JavaValue& value);
std::int64_t JavaToInt(const JavaValue& value);
double JavaToDouble(const JavaValue& value);
// An absent value or null gives the empty text.
std::string JavaToString(const JavaValue& value);
JavaObject JavaToObject(const JavaValue& value);

}  // namespace quorvel
