/*
 * Runs a JVM inside the process and carries calls both ways. JavaBridge::Instance starts it once
 * and fills BridgeState with the classes and method ids the rest relies on. A call resolves a name
 * and its argument kinds to a cached Method, converts the arguments, and returns a JavaValue or
 * throws a JavaError. JavaStaticMethod and JavaMethod keep one resolution per call site and fall
 * back to the bridge when it does not fit. Java calls back through PostHostMessage and
 * DispatchProxy. The signal functions at the top serve the whole process.
 */
#include "platform/java/java_bridge.h"

#include <dlfcn.h>
#include <jni.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/text/unicode.h"

// Every sigaction call of the process, the JVM's and Mono's included, comes here first (the
// executable's definition wins over every library's): to the C library's, or to libjsig's once the
// bridge has opened it before the JVM. libjsig then keeps the handlers that Mono installs over the
// JVM's and lets the JVM chain to them, as it would if it had been preloaded, without the start
// paying for a second exec.
namespace {
using SigactionFn = int (*)(int, const struct sigaction*, struct sigaction*);
// Null until the first sigaction call looks up a target or OpenSignalChaining stores libjsig's.
std::atomic<SigactionFn> g_sigaction{nullptr};
}  // namespace

extern "C" int sigaction(int sig, const struct sigaction* action, struct sigaction* old) {
  SigactionFn next = g_sigaction.load(std::memory_order_acquire);
  if (next == nullptr) {
    // The next definition after this one: libjsig's when it is preloaded or linked, else the C library's.
    next = reinterpret_cast<SigactionFn>(dlsym(RTLD_NEXT, "sigaction"));
    if (next == nullptr) {
      errno = ENOSYS;
      return -1;
    }
    // OpenSignalChaining may have stored libjsig's function during the lookup. The exchange then
    // fails and leaves that function in `expected`, so a late lookup never puts the C library's
    // back over it.
    SigactionFn expected = nullptr;
    if (!g_sigaction.compare_exchange_strong(expected, next, std::memory_order_acq_rel)) next = expected;
  }
  return next(sig, action, old);
}

// signal() as the C library does it, but through sigaction: libjsig warns on stderr at every start
// when signal() is called for a signal the JVM uses (Mono sets SIGPIPE so), and its sigaction
// records the handler for chaining all the same.
extern "C" sighandler_t signal(int sig, sighandler_t handler) {
  struct sigaction action {}, old{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, sig);
  // Interrupted system calls restart and the handler stays installed after it runs, which is how
  // the C library's signal() behaves by default.
  action.sa_flags = SA_RESTART;
  if (sigaction(sig, &action, &old) != 0) return SIG_ERR;
  return old.sa_handler;
}

namespace quorvel {

// The state shared by the copies of one JavaObject. The global reference and any proxy handler are
// released once, when the last copy goes.
struct JavaObject::Ref {
  jobject global{nullptr};
  std::string className;  // filled on first instance call
  // Non-zero for objects made by CreateProxy; ids start at 1, so 0 means there is no handler to
  // drop.
  std::uint64_t proxyId{0};
  std::uint64_t serial{0};  // unique in the process, never reused: what call sites remember an object by
  ~Ref();
};

// Reaches the Ref inside a JavaObject. Get lends a pointer that is null for an absent object and
// stays valid while some copy of the object lives.
struct JavaObjectAccess {
  static JavaObject::Ref* Get(const JavaObject& o) { return o.m_ref.get(); }
  static JavaObject Make(std::shared_ptr<JavaObject::Ref> ref) {
    JavaObject o;
    o.m_ref = std::move(ref);
    return o;
  }
};

namespace {

// Written by Start before Instance sets g_running with a release store; Env loads that flag with
// acquire before it reads this pointer on a new thread.
JavaVM* g_vm = nullptr;
std::atomic<bool> g_running{false};  // the JVM runs and the bridge's own classes are wired
// Starts at 1 so that 0 in JavaCallSite::checked can mean that no object has been checked yet.
std::atomic<std::uint64_t> g_nextSerial{1};

// The JNIEnv of this thread, attaching it as a daemon the first time. Kept per thread: a thread
// stays attached (nothing detaches it) and the JVM runs until the process ends.
JNIEnv* Env() {
  thread_local JNIEnv* attached = nullptr;
  if (attached != nullptr) return attached;
  if (!g_running.load(std::memory_order_acquire)) throw JavaError("The JVM is not running");
  JNIEnv* env = nullptr;
  // GetEnv succeeds on a thread the JVM already knows, such as a Java thread that called into the
  // host. The attach runs just for the others.
  if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) != JNI_OK &&
      g_vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
    throw JavaError("This thread could not attach to the JVM");
  // Remembered only after success, so a thread that failed to attach tries again on its next call.
  attached = env;
  return env;
}

// Frees every local reference made while it lives.
class LocalFrame {
 public:
  // `capacity` is the number of local references the JVM must have room for. A failed push leaves
  // a Java error pending, which is cleared because the JavaError takes its place.
  explicit LocalFrame(JNIEnv* env, jint capacity = 16) : m_env(env) {
    if (m_env->PushLocalFrame(capacity) != 0) {
      m_env->ExceptionClear();
      throw JavaError("Out of JVM local references");
    }
  }
  // Passing null keeps no reference alive past the frame. Whatever leaves the scope must already
  // be a host value or a global reference, as FromJString and Wrap make them.
  ~LocalFrame() { m_env->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* m_env;
};

// Goes through UTF-16 because NewStringUTF expects JNI's modified UTF-8, which encodes characters
// above U+FFFF and the zero character differently from standard UTF-8.
jstring NewJString(JNIEnv* env, std::string_view utf8) {
  const std::u16string units = Unicode::ToUtf16(utf8);
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Takes a global reference of its own, so the object outlives the caller's local frame; the local
// one still belongs to the caller. Null gives an absent object.
JavaObject Wrap(JNIEnv* env, jobject local) {
  if (local == nullptr) return {};
  auto ref = std::make_shared<JavaObject::Ref>();
  ref->global = env->NewGlobalRef(local);
  ref->serial = g_nextSerial.fetch_add(1, std::memory_order_relaxed);
  return JavaObjectAccess::Make(std::move(ref));
}

// The length is passed on explicitly, since JNI does not promise a terminating zero and a Java
// string may hold zeros. A null string becomes an empty text.
std::string FromJString(JNIEnv* env, jstring text) {
  if (text == nullptr) return {};
  const jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (chars == nullptr) return {};
  std::string out = Unicode::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length)));
  env->ReleaseStringChars(text, chars);
  return out;
}

// What a call needs of a resolved method: its id and one-letter codes, `params` holding one per
// parameter in order. The letters are those of KindOf, with 'V' for no result.
struct Method {
  jmethodID id{nullptr};
  char result{'V'};
  std::string params;
};

}  // namespace

// Created once by Start and never freed. The class and method handles are written before g_state
// points here and are read without a lock afterwards; the caches and the proxies change later,
// each side under its own mutex.
struct BridgeState {
  jclass lookup{nullptr}, nativeHandler{nullptr}, classClass{nullptr};
  jclass boolean{nullptr}, integer{nullptr}, longType{nullptr}, floatType{nullptr}, doubleType{nullptr}, string{nullptr};
  jmethodID find{nullptr}, describe{nullptr}, findField{nullptr}, describeField{nullptr};
  jmethodID message{nullptr}, stack{nullptr}, getName{nullptr}, createProxy{nullptr};
  jmethodID booleanValueOf{nullptr}, integerValueOf{nullptr}, longValueOf{nullptr}, floatValueOf{nullptr}, doubleValueOf{nullptr};
  jmethodID booleanValue{nullptr}, integerValue{nullptr}, longValue{nullptr}, floatValue{nullptr}, doubleValue{nullptr};

  std::mutex cacheMutex;
  // Entries are added but never erased, and an unordered_map keeps its elements in place when it
  // grows. Call sites depend on this: they hold pointers to these methods without the lock.
  std::unordered_map<std::string, Method> methods;  // "class|name|static|kinds"
  std::unordered_map<std::string, std::pair<jfieldID, char>> fields;

  std::mutex proxyMutex;
  // Handlers by the id that the Java side passes to DispatchProxy. An entry goes when the last
  // JavaObject of its proxy does.
  std::map<std::uint64_t, JavaBridge::ProxyHandler> proxies;
  std::uint64_t nextProxy{1};

  // Turns a pending Java exception into a JavaError; nothing stays pending.
  void ThrowIfPending(JNIEnv* env, std::string_view context) const {
    if (!env->ExceptionCheck()) return;
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before the calls below, because JNI does not allow calling Java methods while an
    // exception is pending.
    env->ExceptionClear();
    std::string text(context), stackText;
    if (thrown != nullptr && lookup != nullptr) {
      auto msg = static_cast<jstring>(env->CallStaticObjectMethod(lookup, message, thrown));
      // Asking for the message can itself fail in Java. That second exception is dropped, and the
      // error then carries the context alone.
      if (!env->ExceptionCheck()) text += ": " + FromJString(env, msg);
      env->ExceptionClear();
      auto st = static_cast<jstring>(env->CallStaticObjectMethod(lookup, stack, thrown));
      if (!env->ExceptionCheck()) stackText = FromJString(env, st);
      env->ExceptionClear();
    }
    throw JavaError(text, stackText);
  }

  // Returns a global reference because the handles are used from other threads and long after the
  // local one is gone. Keeping the class loaded also keeps its method ids valid.
  jclass GlobalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (local == nullptr) {
      env->ExceptionClear();
      throw JavaError(std::string("The bridge's own class ") + name + " is missing from the class path");
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
  }

  jmethodID StaticMethod(JNIEnv* env, jclass type, const char* name, const char* sig) {
    jmethodID id = env->GetStaticMethodID(type, name, sig);
    if (id == nullptr) {
      env->ExceptionClear();
      throw JavaError(std::string("The bridge's method ") + name + " is missing");
    }
    return id;
  }
  jmethodID InstanceMethod(JNIEnv* env, jclass type, const char* name, const char* sig) {
    jmethodID id = env->GetMethodID(type, name, sig);
    if (id == nullptr) {
      env->ExceptionClear();
      throw JavaError(std::string("The bridge's method ") + name + " is missing");
    }
    return id;
  }

  // The letters depend on the order of JavaValue's alternatives, as do Box, JavaToInt and
  // JavaToDouble; a reordering must change them together. An empty JavaObject counts as 'N', the
  // same as an absent value.
  char KindOf(const JavaValue& v) const {
    switch (v.index()) {
      case 0: return 'N';
      case 1: return 'Z';
      case 2: return 'I';
      case 3: return 'J';
      case 4: return 'F';
      case 5: return 'D';
      case 6: return 'S';
      default: return std::get<JavaObject>(v) ? 'L' : 'N';
    }
  }

  // Finds the method for a name and argument kinds, asking Java's Lookup class on the first use.
  // The kinds belong to the key because overloads share a name: an instance call of sum on a.B
  // with an int and a text has the key "a.B|sum|i|IS".
  const Method& Resolve(JNIEnv* env, jclass type, const std::string& className, std::string_view name, bool isStatic,
                        const std::vector<JavaValue>& args) {
    // One key buffer per thread: a warm call builds its key without allocating.
    thread_local std::string key;
    key.assign(className);
    key += '|';
    key += name;
    key += isStatic ? "|s|" : "|i|";
    const std::size_t kindsAt = key.size();
    for (const JavaValue& a : args) key += KindOf(a);
    {
      // Held for the map lookup alone. The mutex is not recursive, so holding it while Java runs
      // would deadlock when Java calls back into the bridge.
      std::lock_guard lock(cacheMutex);
      auto it = methods.find(key);
      if (it != methods.end()) return it->second;
    }
    // Java runs below (reflection), which may come back into the bridge on this thread.
    const std::string missKey = key;
    // Copied before Java runs, like missKey, since a nested call would overwrite this thread's
    // `key`. In "a.B|sum|i|IS" kindsAt is 10, which leaves "IS".
    const std::string kinds = key.substr(kindsAt);
    LocalFrame frame(env);
    jobject reflected = env->CallStaticObjectMethod(lookup, find, type, NewJString(env, name), static_cast<jboolean>(isStatic),
                                                    NewJString(env, kinds));
    ThrowIfPending(env, "No method " + std::string(name) + " on " + className);
    auto shape = static_cast<jstring>(env->CallStaticObjectMethod(lookup, describe, reflected));
    ThrowIfPending(env, "Describing " + std::string(name));
    Method m;
    const std::string text = FromJString(env, shape);
    // The first character is the result's code and the parameters' codes start at index 2, so a
    // text of four characters describes two parameters.
    m.result = text.empty() ? '?' : text[0];
    m.params = text.size() > 2 ? text.substr(2) : std::string();
    m.id = env->FromReflectedMethod(reflected);
    // A '?' marks a type with no code. Throwing here keeps such a method out of the cache, so the
    // code that uses entries need not handle it.
    if (m.id == nullptr || m.result == '?' || m.params.find('?') != std::string::npos) {
      env->ExceptionClear();
      throw JavaError("Method " + std::string(name) + " of " + className + " has a parameter or result type the bridge does not carry");
    }
    std::lock_guard lock(cacheMutex);
    // If another thread resolved the same key meanwhile, emplace keeps the earlier entry and this
    // returns it, so pointers already handed out stay good.
    return methods.emplace(missKey, std::move(m)).first->second;
  }

  // Boxes a host value for an Object parameter or a proxy's answer.
  jobject Box(JNIEnv* env, const JavaValue& v) const {
    switch (v.index()) {
      case 0: return nullptr;
      case 1: return env->CallStaticObjectMethod(boolean, booleanValueOf, static_cast<jboolean>(std::get<bool>(v)));
      case 2: return env->CallStaticObjectMethod(integer, integerValueOf, static_cast<jint>(std::get<std::int32_t>(v)));
      case 3: return env->CallStaticObjectMethod(longType, longValueOf, static_cast<jlong>(std::get<std::int64_t>(v)));
      case 4: return env->CallStaticObjectMethod(floatType, floatValueOf, static_cast<jfloat>(std::get<float>(v)));
      case 5: return env->CallStaticObjectMethod(doubleType, doubleValueOf, static_cast<jdouble>(std::get<double>(v)));
      case 6: return NewJString(env, std::get<std::string>(v));
      default: {
        const JavaObject& o = std::get<JavaObject>(v);
        // A fresh local reference, so the result does not depend on how long the JavaObject keeps
        // its global one. DispatchProxy returns such a reference to Java.
        return o ? env->NewLocalRef(JavaObjectAccess::Get(o)->global) : nullptr;
      }
    }
  }

  // A Java object as a host value: boxed numbers, booleans and strings unwrap.
  JavaValue Unbox(JNIEnv* env, jobject o) const {
    if (o == nullptr) return std::monostate{};
    if (env->IsInstanceOf(o, string)) return FromJString(env, static_cast<jstring>(o));
    if (env->IsInstanceOf(o, boolean)) return env->CallBooleanMethod(o, booleanValue) == JNI_TRUE;
    if (env->IsInstanceOf(o, integer)) return static_cast<std::int32_t>(env->CallIntMethod(o, integerValue));
    if (env->IsInstanceOf(o, longType)) return static_cast<std::int64_t>(env->CallLongMethod(o, longValue));
    if (env->IsInstanceOf(o, floatType)) return env->CallFloatMethod(o, floatValue);
    if (env->IsInstanceOf(o, doubleType)) return env->CallDoubleMethod(o, doubleValue);
    // Types not listed above, Short and Character among them, stay Java objects.
    return Wrap(env, o);
  }

  // Converts by the parameter's code, not by the value's own kind: an int 7 for a 'D' parameter
  // goes through JavaToDouble and arrives as 7.0. A value that cannot convert, such as a text for
  // 'I', throws before the Java method is called.
  jvalue Argument(JNIEnv* env, char param, const JavaValue& v) const {
    jvalue out{};
    switch (param) {
      case 'Z': out.z = JavaToBool(v) ? JNI_TRUE : JNI_FALSE; break;
      case 'I': out.i = static_cast<jint>(JavaToInt(v)); break;
      case 'J': out.j = static_cast<jlong>(JavaToInt(v)); break;
      case 'F': out.f = static_cast<jfloat>(JavaToDouble(v)); break;
      case 'D': out.d = static_cast<jdouble>(JavaToDouble(v)); break;
      // An absent value must be tested first: JavaToString would turn it into an empty text, and
      // Java would get "" in place of null.
      case 'S': out.l = v.index() == 0 ? nullptr : NewJString(env, JavaToString(v)); break;
      default: out.l = Box(env, v); break;
    }
    return out;
  }

  // The arguments as JNI takes them; up to eight without a heap allocation.
  struct Jvalues {
    std::array<jvalue, 8> inline_;  // filled before use: zeroing it cost a tenth of a call
    std::vector<jvalue> heap;
    jvalue* data() { return heap.empty() ? inline_.data() : heap.data(); }
  };
  // Eight arguments stay inline; a ninth moves them all to the heap, so data() is asked after the
  // resize. The strings and boxes made here are local references, so a caller that passes objects
  // keeps one LocalFrame open over this and Invoke.
  void Arguments(JNIEnv* env, const Method& m, std::span<const JavaValue> args, Jvalues& out) const {
    if (args.size() > out.inline_.size()) out.heap.resize(args.size());
    jvalue* slots = out.data();
    for (std::size_t i = 0; i < args.size(); ++i) slots[i] = Argument(env, m.params[i], args[i]);
  }

  // `className` and `method` name the call in a failure's text, built only then.
  JavaValue Invoke(JNIEnv* env, jclass type, jobject self, const Method& m, const jvalue* a, const std::string& className,
                   std::string_view method) {
    auto check = [&] {
      if (env->ExceptionCheck()) ThrowIfPending(env, className + "." + std::string(method));
    };
    // Starts as the absent value, which is what a void method returns.
    JavaValue result;
    switch (m.result) {
      case 'V':
        self ? env->CallVoidMethodA(self, m.id, a) : env->CallStaticVoidMethodA(type, m.id, a);
        break;
      case 'Z':
        result = (self ? env->CallBooleanMethodA(self, m.id, a) : env->CallStaticBooleanMethodA(type, m.id, a)) == JNI_TRUE;
        break;
      case 'I':
        result = static_cast<std::int32_t>(self ? env->CallIntMethodA(self, m.id, a) : env->CallStaticIntMethodA(type, m.id, a));
        break;
      case 'J':
        result = static_cast<std::int64_t>(self ? env->CallLongMethodA(self, m.id, a) : env->CallStaticLongMethodA(type, m.id, a));
        break;
      case 'F':
        result = self ? env->CallFloatMethodA(self, m.id, a) : env->CallStaticFloatMethodA(type, m.id, a);
        break;
      case 'D':
        result = self ? env->CallDoubleMethodA(self, m.id, a) : env->CallStaticDoubleMethodA(type, m.id, a);
        break;
      default: {
        jobject o = self ? env->CallObjectMethodA(self, m.id, a) : env->CallStaticObjectMethodA(type, m.id, a);
        // Checked before the null test, because a call that threw also yields null and would
        // otherwise pass for an absent result.
        check();
        if (o == nullptr) return std::monostate{};
        // An Object result that is really a text, a boxed number or a boolean comes back as one.
        return m.result == 'S' ? JavaValue(FromJString(env, static_cast<jstring>(o))) : Unbox(env, o);
      }
    }
    check();
    return result;
  }
};


namespace {

std::mutex g_hostMessageSinkMutex;
JavaBridge::HostMessageSink g_hostMessageSink;


// Set as the last step of Start, so code that finds it non-null sees complete handles.
BridgeState* g_state = nullptr;

// Reads the link to the running binary, so the folder does not depend on the working directory. A
// failed read gives an empty text, and ClassPath then skips that place.
std::string ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string JarsIn(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> jars;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".jar") jars.push_back(entry.path().string());
  }
  // Directory order is unspecified, and the JVM takes a class from the first jar that has it.
  // Sorting makes that choice the same on each start.
  std::sort(jars.begin(), jars.end());
  std::string out;
  for (const std::string& jar : jars) out += (out.empty() ? "" : ":") + jar;
  return out;
}

// The first place that yields something wins: the environment variable, the java folder beside the
// executable, then the built-in folder if there is one. A variable set to an empty text counts as
// unset.
std::string ClassPath() {
  if (const char* set = std::getenv("QUORVEL_JAVA_CLASSPATH"); set && *set) return set;
  const std::string beside = ExecutableFolder();
  if (!beside.empty()) {
    std::string jars = JarsIn(beside + "/java");
    if (!jars.empty()) return jars;
  }
#ifdef QUORVEL_JAVA_DIR_DEFAULT
  return JarsIn(QUORVEL_JAVA_DIR_DEFAULT);
#else
  return {};
#endif
}

// Java -> host: a host message for the engine's queue. Never lets a host exception reach Java.
void JNICALL PostHostMessage(JNIEnv* env, jclass, jstring node, jstring method, jstring text) {
  try {
    std::string n = FromJString(env, node), m = FromJString(env, method), t = FromJString(env, text);
    JavaBridge::HostMessageSink sink;
    {
      // The sink is copied under the lock and called outside it, so it may take its time or
      // replace itself through SetHostMessageSink without a deadlock.
      std::lock_guard lock(g_hostMessageSinkMutex);
      sink = g_hostMessageSink;
    }
    if (sink) {
      sink(std::move(n), std::move(m), std::move(t));
    } else {
      std::fprintf(stderr, "host message %s.%s dropped: nothing receives host messages\n", n.c_str(), m.c_str());
    }
  } catch (const std::exception& e) {
    jclass error = env->FindClass("java/lang/RuntimeException");
    // ThrowNew just marks the exception as pending; Java sees it once this function returns. A C++
    // exception must not unwind through the JVM's frames.
    if (error) env->ThrowNew(error, e.what());
  }
}

// Java -> host: one call of a proxy's interface method.
jobject JNICALL DispatchProxy(JNIEnv* env, jclass, jlong id, jstring method, jobjectArray args) {
  try {
    JavaBridge::ProxyHandler handler;
    {
      // Copying the handler lets it run without the lock. It may then create or release proxies
      // itself, and it stays alive for this call even if its entry is erased meanwhile.
      std::lock_guard lock(g_state->proxyMutex);
      auto it = g_state->proxies.find(static_cast<std::uint64_t>(id));
      if (it != g_state->proxies.end()) handler = it->second;
    }
    if (!handler) {
      jclass error = env->FindClass("java/lang/IllegalStateException");
      if (error) env->ThrowNew(error, "The host released this proxy");
      return nullptr;
    }
    std::vector<JavaValue> values;
    // Java's reflective proxies pass null, not an empty array, for a method without parameters.
    const jsize count = args ? env->GetArrayLength(args) : 0;
    values.reserve(static_cast<std::size_t>(count));
    for (jsize i = 0; i < count; ++i) {
      jobject element = env->GetObjectArrayElement(args, i);
      values.push_back(g_state->Unbox(env, element));
      // Unbox has copied the value or taken a global reference by now. Dropping the local one each
      // round keeps a long argument list from filling the JVM's table.
      env->DeleteLocalRef(element);
    }
    JavaValue result = handler(FromJString(env, method), values);
    return g_state->Box(env, result);
  } catch (const std::exception& e) {
    // The handler may have left a Java exception pending from its own JNI calls, and FindClass
    // must not run with one.
    env->ExceptionClear();
    jclass error = env->FindClass("java/lang/RuntimeException");
    if (error) env->ThrowNew(error, e.what());
    return nullptr;
  }
}

std::string JavaHome() {
  for (const char* name : {"QUORVEL_JAVA_HOME", "JAVA_HOME"}) {
    if (const char* set = std::getenv(name); set && *set) return set;
  }
#ifdef QUORVEL_JAVA_HOME_DEFAULT
  return QUORVEL_JAVA_HOME_DEFAULT;
#else
  return "/usr/lib/jvm/default-java";
#endif
}

std::string JsigPath(const std::string& home) { return home + "/lib/libjsig.so"; }

// The name looked for is a function that libjsig exports, so finding it in the process means the
// library was preloaded, linked or opened earlier.
bool JsigLoaded() { return dlsym(RTLD_DEFAULT, "JVM_begin_signal_setting") != nullptr; }

using CreateJavaVmFn = jint(JNICALL*)(JavaVM**, void**, void*);

// The JDK's libjvm, opened on the first native call, so a machine without a JDK still runs the shell.
// libjsig, opened before the JVM so that the JVM finds it and every later sigaction goes through
// it. Nothing when it is in the process already; a JDK without one leaves chaining to the JVM alone.
void OpenSignalChaining(const std::string& home) {
  if (JsigLoaded()) return;
  // RTLD_GLOBAL puts the library's symbols where the JVM looks for them and where JsigLoaded finds
  // them.
  void* jsig = dlopen(JsigPath(home).c_str(), RTLD_NOW | RTLD_GLOBAL);
  // Looked up through the library's own handle, since a process-wide search for this name would
  // find the definition in this program and make it call itself.
  auto chained = jsig ? reinterpret_cast<SigactionFn>(dlsym(jsig, "sigaction")) : nullptr;
  if (chained == nullptr) {
    std::fprintf(stderr, "quorvel: no libjsig in %s; signal chaining relies on the JVM alone\n", home.c_str());
    return;
  }
  g_sigaction.store(chained, std::memory_order_release);
}

CreateJavaVmFn OpenJvm() {
  const std::string home = JavaHome();
  const std::string path = home + "/lib/server/libjvm.so";
  // Opened before libjvm, which looks for it. Without a readable libjvm this is skipped, and the
  // error below is the one report of an absent JDK.
  if (access(path.c_str(), R_OK) == 0) OpenSignalChaining(home);
  void* jvm = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (jvm == nullptr) {
    const char* why = dlerror();
    throw JavaError("No JDK to run the Java bridge: " + std::string(why ? why : path) +
                    " (set QUORVEL_JAVA_HOME or JAVA_HOME to a JDK 17)");
  }
  auto create = reinterpret_cast<CreateJavaVmFn>(dlsym(jvm, "JNI_CreateJavaVM"));
  if (create == nullptr) throw JavaError(path + " has no JNI_CreateJavaVM: not a JDK's JVM");
  return create;
}

// Runs in a fixed order: class path, libjvm, the JVM, the handles, the native methods, and g_state
// last. It relies on Instance to hold the start lock and to never call it again after a failure.
void Start() {
  const std::string jars = ClassPath();
  if (jars.empty()) {
    std::string looked = "$QUORVEL_JAVA_CLASSPATH, " + ExecutableFolder() + "/java";
#ifdef QUORVEL_JAVA_DIR_DEFAULT
    looked += std::string(", ") + QUORVEL_JAVA_DIR_DEFAULT;
#endif
    throw JavaError("The Java bridge's jars are missing: no jar in " + looked);
  }
  CreateJavaVmFn create = OpenJvm();
  const std::string classPath = "-Djava.class.path=" + jars;
  std::vector<std::string> texts = {
      classPath,
      "-Xrs",  // INT, TERM, HUP and QUIT stay the host's
      "-Xss2m", "-Xmx256m", "-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC",
      // No hsperfdata file in the temporary folder: the JVM lives as long as the process and is
      // never destroyed, so it would be left behind by every run.
      "-XX:-UsePerfData",
  };
  std::vector<JavaVMOption> options(texts.size());
  // The options point into `texts`, which must stay unchanged until `create` returns.
  for (std::size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
  JavaVMInitArgs init{};
  init.version = JNI_VERSION_10;
  init.nOptions = static_cast<jint>(options.size());
  init.options = options.data();
  // A JVM that does not know one of the options refuses to start instead of running without it.
  init.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  // Creating the JVM attaches this thread and yields its `env`. The rest of Start uses that one,
  // because Env() throws until g_running is set.
  if (const jint code = create(&g_vm, reinterpret_cast<void**>(&env), &init); code != JNI_OK) {
    g_vm = nullptr;
    throw JavaError("The JVM could not start (JNI error " + std::to_string(code) + ", JDK " + JavaHome() + ")");
  }
  // From here on the JVM stays (a second one cannot start in this process): a failure below is final.
  auto* s = new BridgeState();
  // Lookup is the first of the bridge's own classes to be loaded, so wrong jars show up here. The
  // class path is added to the text for that case.
  try {
    s->lookup = s->GlobalClass(env, "com/quorvel/jni/Lookup");
  } catch (const JavaError& e) {
    throw JavaError(std::string(e.what()) + " (class path " + jars + ")");
  }
  s->nativeHandler = s->GlobalClass(env, "com/quorvel/jni/NativeHandler");
  jclass hostMessages = s->GlobalClass(env, "com/quorvel/jni/HostMessages");
  s->classClass = s->GlobalClass(env, "java/lang/Class");
  s->boolean = s->GlobalClass(env, "java/lang/Boolean");
  s->integer = s->GlobalClass(env, "java/lang/Integer");
  s->longType = s->GlobalClass(env, "java/lang/Long");
  s->floatType = s->GlobalClass(env, "java/lang/Float");
  s->doubleType = s->GlobalClass(env, "java/lang/Double");
  s->string = s->GlobalClass(env, "java/lang/String");
  // Each descriptor must match the Java declaration exactly. `find` takes the class, the name, the
  // static flag and the kinds string that Resolve built.
  s->find = s->StaticMethod(env, s->lookup, "find", "(Ljava/lang/Class;Ljava/lang/String;ZLjava/lang/String;)Ljava/lang/reflect/Method;");
  s->describe = s->StaticMethod(env, s->lookup, "describe", "(Ljava/lang/reflect/Method;)Ljava/lang/String;");
  s->findField = s->StaticMethod(env, s->lookup, "findField", "(Ljava/lang/Class;Ljava/lang/String;)Ljava/lang/reflect/Field;");
  s->describeField = s->StaticMethod(env, s->lookup, "describeField", "(Ljava/lang/reflect/Field;)Ljava/lang/String;");
  s->message = s->StaticMethod(env, s->lookup, "message", "(Ljava/lang/Throwable;)Ljava/lang/String;");
  s->stack = s->StaticMethod(env, s->lookup, "stack", "(Ljava/lang/Throwable;)Ljava/lang/String;");
  s->createProxy = s->StaticMethod(env, s->nativeHandler, "create", "(Ljava/lang/Class;J)Ljava/lang/Object;");
  s->getName = s->InstanceMethod(env, s->classClass, "getName", "()Ljava/lang/String;");
  s->booleanValueOf = s->StaticMethod(env, s->boolean, "valueOf", "(Z)Ljava/lang/Boolean;");
  s->integerValueOf = s->StaticMethod(env, s->integer, "valueOf", "(I)Ljava/lang/Integer;");
  s->longValueOf = s->StaticMethod(env, s->longType, "valueOf", "(J)Ljava/lang/Long;");
  s->floatValueOf = s->StaticMethod(env, s->floatType, "valueOf", "(F)Ljava/lang/Float;");
  s->doubleValueOf = s->StaticMethod(env, s->doubleType, "valueOf", "(D)Ljava/lang/Double;");
  s->booleanValue = s->InstanceMethod(env, s->boolean, "booleanValue", "()Z");
  s->integerValue = s->InstanceMethod(env, s->integer, "intValue", "()I");
  s->longValue = s->InstanceMethod(env, s->longType, "longValue", "()J");
  s->floatValue = s->InstanceMethod(env, s->floatType, "floatValue", "()F");
  s->doubleValue = s->InstanceMethod(env, s->doubleType, "doubleValue", "()D");
  JNINativeMethod post{const_cast<char*>("post"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                       reinterpret_cast<void*>(&PostHostMessage)};
  JNINativeMethod dispatch{const_cast<char*>("dispatch"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
                           reinterpret_cast<void*>(&DispatchProxy)};
  // Ties Java's native declarations `post` and `dispatch` to the functions above by name and
  // signature, so no exported symbols with JNI's long names are needed.
  if (env->RegisterNatives(hostMessages, &post, 1) != 0 || env->RegisterNatives(s->nativeHandler, &dispatch, 1) != 0) {
    env->ExceptionClear();
    throw JavaError("The bridge's native methods could not be registered");
  }
  g_state = s;
}

std::string AbsentObjectText(std::string_view method) { return "Call of " + std::string(method) + " on an absent Java object"; }

// Asks Java on the first use and keeps the name in the Ref. getName gives dotted names, the form
// FindClass stores, so both kinds of calls build their cache keys alike.
std::string ClassNameOf(JNIEnv* env, JavaObject::Ref& ref) {
  if (ref.className.empty()) {
    LocalFrame frame(env);
    jclass type = env->GetObjectClass(ref.global);
    auto name = static_cast<jstring>(env->CallObjectMethod(type, g_state->getName));
    g_state->ThrowIfPending(env, "Reading a class name");
    ref.className = FromJString(env, name);
  }
  return ref.className;
}

}  // namespace

JavaObject::Ref::~Ref() {
  // The Java proxy may outlive this Ref on the Java side. With its handler gone, further calls to
  // it end in the IllegalStateException that DispatchProxy raises.
  if (proxyId != 0 && g_state != nullptr) {
    std::lock_guard lock(g_state->proxyMutex);
    g_state->proxies.erase(proxyId);
  }
  if (global == nullptr || g_vm == nullptr) return;
  try {
    // The last copy may go on any thread, so this can attach one. Env() may throw, and an
    // exception must not leave a destructor.
    Env()->DeleteGlobalRef(global);
  } catch (...) {
    // A thread that cannot attach any more (process exit) leaves the reference to the JVM's end.
  }
}

bool JavaObject::SameAs(const JavaObject& other) const {
  // Two absent objects count as the same; an absent one never equals a present one.
  if (!m_ref || !other.m_ref) return !m_ref && !other.m_ref;
  // Each Wrap makes its own global reference, so the handles of one Java object can differ and
  // must be compared by the JVM.
  return Env()->IsSameObject(m_ref->global, other.m_ref->global) == JNI_TRUE;
}

std::string JavaObject::ClassName() const {
  if (!m_ref) return {};
  return ClassNameOf(Env(), *m_ref);
}

JavaBridge& JavaBridge::Instance() {
  static std::mutex startMutex;
  static JavaBridge* bridge = nullptr;
  static std::optional<JavaError> failure;
  // Once started, this one atomic load is the whole cost and no lock is taken.
  if (g_running.load(std::memory_order_acquire)) return *bridge;
  std::lock_guard lock(startMutex);
  // Another thread may have finished the start while this one waited for the lock.
  if (bridge != nullptr) return *bridge;
  // The first failure and its cause are final: every later call reports that same cause.
  if (failure) throw *failure;
  try {
    Start();
  } catch (const JavaError& e) {
    failure = e;
    throw;
  } catch (const std::exception& e) {
    // Other exceptions, such as a failed allocation, are stored as a JavaError too, so later calls
    // can throw the same cause again.
    failure = JavaError(e.what());
    throw *failure;
  }
  bridge = new JavaBridge();
  // Comes after `bridge` and g_state are set: a thread that reads true through the acquire load
  // also sees both.
  g_running.store(true, std::memory_order_release);
  return *bridge;
}

bool JavaBridge::SignalChainingLoaded() { return JsigLoaded(); }

bool JavaBridge::Started() { return g_running.load(std::memory_order_acquire); }

void JavaBridge::SetHostMessageSink(HostMessageSink sink) {
  std::lock_guard lock(g_hostMessageSinkMutex);
  g_hostMessageSink = std::move(sink);
}

// Takes dots or slashes: "java.lang.String" becomes "java/lang/String" for JNI. A class that
// cannot be found gives an absent object and no exception, which callers must test.
JavaObject JavaBridge::FindClass(std::string_view name) {
  JNIEnv* env = Env();
  std::string slashed(name);
  std::replace(slashed.begin(), slashed.end(), '.', '/');
  LocalFrame frame(env);
  jclass type = env->FindClass(slashed.c_str());
  if (type == nullptr) {
    env->ExceptionClear();
    return {};
  }
  JavaObject out = Wrap(env, type);
  std::string dotted(name);
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  // For a class object this is the name of the class it stands for, not java.lang.Class.
  // CallStatic and GetStatic build their cache keys and error texts from it.
  JavaObjectAccess::Get(out)->className = dotted;
  return out;
}

JavaValue JavaBridge::CallStatic(const JavaObject& type, std::string_view method, std::vector<JavaValue> args) {
  if (!type) throw JavaError("Static call " + std::string(method) + " on an absent class");
  JNIEnv* env = Env();
  JavaObject::Ref& ref = *JavaObjectAccess::Get(type);
  auto cls = static_cast<jclass>(ref.global);
  const Method& m = g_state->Resolve(env, cls, ref.className, method, true, args);
  // Room for one reference per argument and eight more for the result and for error handling.
  LocalFrame frame(env, static_cast<jint>(args.size()) + 8);
  BridgeState::Jvalues a;
  g_state->Arguments(env, m, args, a);
  return g_state->Invoke(env, cls, nullptr, m, a.data(), ref.className, method);
}

JavaValue JavaBridge::GetStatic(const JavaObject& type, std::string_view field) {
  if (!type) throw JavaError("Static field " + std::string(field) + " of an absent class");
  JNIEnv* env = Env();
  JavaObject::Ref& ref = *JavaObjectAccess::Get(type);
  auto cls = static_cast<jclass>(ref.global);
  const std::string key = ref.className + "|" + std::string(field);
  // A null field id means that the cache had no entry.
  std::pair<jfieldID, char> found{nullptr, '?'};
  {
    std::lock_guard lock(g_state->cacheMutex);
    auto it = g_state->fields.find(key);
    if (it != g_state->fields.end()) found = it->second;
  }
  LocalFrame frame(env);
  if (found.first == nullptr) {
    jobject reflected = env->CallStaticObjectMethod(g_state->lookup, g_state->findField, cls, NewJString(env, field));
    g_state->ThrowIfPending(env, "No static field " + std::string(field) + " on " + ref.className);
    auto shape = static_cast<jstring>(env->CallStaticObjectMethod(g_state->lookup, g_state->describeField, reflected));
    g_state->ThrowIfPending(env, "Describing " + std::string(field));
    const std::string code = FromJString(env, shape);
    found = {env->FromReflectedField(reflected), code.empty() ? '?' : code[0]};
    if (found.first == nullptr || found.second == '?') throw JavaError("Field " + std::string(field) + " has a type the bridge does not carry");
    std::lock_guard lock(g_state->cacheMutex);
    // When two threads looked the field up at once, the first entry stays; each uses the id it
    // found itself.
    g_state->fields.emplace(key, found);
  }
  switch (found.second) {
    case 'Z': return env->GetStaticBooleanField(cls, found.first) == JNI_TRUE;
    case 'I': return static_cast<std::int32_t>(env->GetStaticIntField(cls, found.first));
    case 'J': return static_cast<std::int64_t>(env->GetStaticLongField(cls, found.first));
    case 'F': return env->GetStaticFloatField(cls, found.first);
    case 'D': return env->GetStaticDoubleField(cls, found.first);
    default: {
      jobject o = env->GetStaticObjectField(cls, found.first);
      if (o == nullptr) return std::monostate{};
      // Unlike a call's result, an object is not unboxed here: a boxed Integer comes back as a
      // JavaObject.
      return found.second == 'S' ? JavaValue(FromJString(env, static_cast<jstring>(o))) : JavaValue(Wrap(env, o));
    }
  }
}

JavaValue JavaBridge::Call(const JavaObject& object, std::string_view method, std::vector<JavaValue> args) {
  if (!object) throw JavaError(AbsentObjectText(method));
  JNIEnv* env = Env();
  JavaObject::Ref& ref = *JavaObjectAccess::Get(object);
  const std::string& className = ClassNameOf(env, ref);
  LocalFrame frame(env, static_cast<jint>(args.size()) + 8);
  // The object's runtime class, so methods are looked up on what it really is, not on the type
  // through which it was obtained.
  jclass cls = env->GetObjectClass(ref.global);
  const Method& m = g_state->Resolve(env, cls, className, method, false, args);
  BridgeState::Jvalues a;
  g_state->Arguments(env, m, args, a);
  return g_state->Invoke(env, cls, ref.global, m, a.data(), className, method);
}

JavaObject JavaBridge::CreateProxy(std::string_view interfaceName, ProxyHandler handler) {
  JavaObject iface = FindClass(interfaceName);
  if (!iface) throw JavaError("No interface " + std::string(interfaceName));
  JNIEnv* env = Env();
  std::uint64_t id = 0;
  {
    std::lock_guard lock(g_state->proxyMutex);
    // Registered before Java builds the proxy, so that a call arriving at once finds its handler.
    // If building fails, the catch below removes it again.
    id = g_state->nextProxy++;
    g_state->proxies.emplace(id, std::move(handler));
  }
  LocalFrame frame(env);
  jobject proxy = env->CallStaticObjectMethod(g_state->nativeHandler, g_state->createProxy,
                                              JavaObjectAccess::Get(iface)->global, static_cast<jlong>(id));
  try {
    g_state->ThrowIfPending(env, "Proxy of " + std::string(interfaceName));
  } catch (...) {
    std::lock_guard lock(g_state->proxyMutex);
    g_state->proxies.erase(id);
    throw;
  }
  JavaObject out = Wrap(env, proxy);
  // Ties the handler's life to this Ref; without the id, the destructor would leave the handler in
  // the map for good.
  JavaObjectAccess::Get(out)->proxyId = id;
  return out;
}

// One resolved method together with what is needed to tell whether the next call may use it. Apart
// from `checked` nothing changes after Publish, so threads share a site without a lock.
struct JavaCallSite {
  JavaObject type;                // the class resolved against, held for the process
  std::string className;          // names the call in a failure's text
  const Method* method{nullptr};  // in the bridge's cache, whose entries never move or go
  std::string kinds;              // of the arguments it was resolved for
  bool primitive{false};          // no argument and no result is an object: no local references
  // The last object an instance site found to be of its class: a service calls its sites on the
  // one host object it holds, so the check runs once. An object's class never changes.
  mutable std::atomic<std::uint64_t> checked{0};

  // True when these arguments go to the resolved method as they stand: the same kinds, or an
  // absent value where the method takes an object.
  bool Fits(std::initializer_list<JavaValue> args) const {
    if (args.size() != kinds.size()) return false;
    std::size_t i = 0;
    for (const JavaValue& a : args) {
      const char kind = g_state->KindOf(a);
      const char param = method->params[i];
      // For a site resolved with kinds "IS" and the same parameters, an int and an absent value
      // fit, since null can go to 'S'. A long in the first place does not: another overload might
      // suit it, so the caller resolves afresh.
      if (kind != kinds[i] && !(kind == 'N' && (param == 'S' || param == 'L'))) return false;
      ++i;
    }
    return true;
  }

  // Stores the address of `m`, which must therefore be the cache's own entry as Resolve returns
  // it, not a copy. It runs once, before the site is published.
  void Keep(const Method& m, std::initializer_list<JavaValue> args) {
    method = &m;
    for (const JavaValue& a : args) kinds += g_state->KindOf(a);
    primitive = m.result != 'S' && m.result != 'L' &&
                std::all_of(m.params.begin(), m.params.end(), [](char p) { return p != 'S' && p != 'L'; });
  }

  // `self` is null for a static call.
  JavaValue Call(JNIEnv* env, jobject self, std::initializer_list<JavaValue> args, std::string_view name) const {
    auto cls = static_cast<jclass>(JavaObjectAccess::Get(type)->global);
    BridgeState::Jvalues a;
    // Primitive arguments and results pass by value, so this path does without the frame that
    // strings and objects need below.
    if (primitive) {
      g_state->Arguments(env, *method, args, a);
      return g_state->Invoke(env, cls, self, *method, a.data(), className, name);
    }
    LocalFrame frame(env, static_cast<jint>(args.size()) + 8);
    g_state->Arguments(env, *method, args, a);
    return g_state->Invoke(env, cls, self, *method, a.data(), className, name);
  }
};

namespace {

// Two threads may resolve one site at once; both find the same method, and one site is kept.
const JavaCallSite& Publish(std::atomic<JavaCallSite*>& slot, std::unique_ptr<JavaCallSite> site) {
  JavaCallSite* expected = nullptr;
  // The winner's site passes to `slot`, whose owner deletes it in its destructor. A losing site is
  // freed on return, and `expected` then holds the one to use.
  if (slot.compare_exchange_strong(expected, site.get(), std::memory_order_acq_rel)) return *site.release();
  return *expected;
}

}  // namespace

// Stores the names and nothing else; the JVM is not started and the class not looked up until the
// first call.
JavaStaticMethod::JavaStaticMethod(std::string className, std::string method)
    : m_className(std::move(className)), m_method(std::move(method)) {}

// No call may be running by now, as calls use the site without sharing its ownership.
JavaStaticMethod::~JavaStaticMethod() { delete m_site.load(std::memory_order_acquire); }

const JavaCallSite& JavaStaticMethod::Resolve(std::initializer_list<JavaValue> args) {
  JavaBridge& java = JavaBridge::Instance();
  auto site = std::make_unique<JavaCallSite>();
  site->type = java.FindClass(m_className);
  if (!site->type) throw JavaError("java.lang.ClassNotFoundException: " + m_className);
  JavaObject::Ref& ref = *JavaObjectAccess::Get(site->type);
  site->className = ref.className;
  site->Keep(g_state->Resolve(Env(), static_cast<jclass>(ref.global), ref.className, m_method, true, std::vector<JavaValue>(args)), args);
  return Publish(m_site, std::move(site));
}

JavaValue JavaStaticMethod::Call(std::initializer_list<JavaValue> args) {
  // The acquire load pairs with the exchange in Publish, so the fields of a site found here are
  // fully written.
  const JavaCallSite* found = m_site.load(std::memory_order_acquire);
  const JavaCallSite& site = found != nullptr ? *found : Resolve(args);
  // The site keeps its first resolution; calls with other kinds take the longer way through the
  // bridge's cache each time.
  if (!site.Fits(args)) return JavaBridge::Instance().CallStatic(site.type, m_method, std::vector<JavaValue>(args));
  return site.Call(Env(), nullptr, args, m_method);
}

JavaMethod::JavaMethod(std::string method) : m_method(std::move(method)) {}

JavaMethod::~JavaMethod() { delete m_site.load(std::memory_order_acquire); }

const JavaCallSite& JavaMethod::Resolve(const JavaObject& object, std::initializer_list<JavaValue> args) {
  (void)JavaBridge::Instance();  // before the object: a JVM that cannot start says why
  if (!object) throw JavaError(AbsentObjectText(m_method));
  JNIEnv* env = Env();
  JavaObject::Ref& ref = *JavaObjectAccess::Get(object);
  auto site = std::make_unique<JavaCallSite>();
  site->className = ClassNameOf(env, ref);
  LocalFrame frame(env);
  jclass cls = env->GetObjectClass(ref.global);
  site->Keep(g_state->Resolve(env, cls, site->className, m_method, false, std::vector<JavaValue>(args)), args);
  // The class of the first object used becomes the site's class, and later objects are measured
  // against it.
  site->type = Wrap(env, cls);
  return Publish(m_site, std::move(site));
}

JavaValue JavaMethod::Call(const JavaObject& object, std::initializer_list<JavaValue> args) {
  const JavaCallSite* found = m_site.load(std::memory_order_acquire);
  const JavaCallSite& site = found != nullptr ? *found : Resolve(object, args);
  // Needed although Resolve tests the same: once a site exists, Resolve is skipped and an absent
  // object would get through to the lines below.
  if (!object) throw JavaError(AbsentObjectText(m_method));
  JNIEnv* env = Env();
  const JavaObject::Ref& ref = *JavaObjectAccess::Get(object);
  if (!site.Fits(args)) return JavaBridge::Instance().Call(object, m_method, std::vector<JavaValue>(args));
  // The method id holds for the resolved class and those derived from it, and only for them.
  if (site.checked.load(std::memory_order_relaxed) != ref.serial) {
    // A site resolved on an ArrayList takes its subclasses, whose overrides JNI still dispatches
    // to, but a LinkedList goes the general way.
    if (env->IsInstanceOf(ref.global, static_cast<jclass>(JavaObjectAccess::Get(site.type)->global)) != JNI_TRUE)
      return JavaBridge::Instance().Call(object, m_method, std::vector<JavaValue>(args));
    // Relaxed order is enough because the serial guards no other data; a value lost to another
    // thread costs one more check.
    site.checked.store(ref.serial, std::memory_order_relaxed);
  }
  return site.Call(env, ref.global, args, m_method);
}

// Accepts a boolean alone: a number does not count as true, and an absent value throws.
bool JavaToBool(const JavaValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  throw JavaError("A Java value is not a boolean");
}

std::int64_t JavaToInt(const JavaValue& value) {
  switch (value.index()) {
    case 2: return std::get<std::int32_t>(value);
    case 3: return std::get<std::int64_t>(value);
    default: throw JavaError("A Java value is not an integer");
  }
}

double JavaToDouble(const JavaValue& value) {
  switch (value.index()) {
    case 2: return std::get<std::int32_t>(value);
    // A double holds whole numbers exactly up to 2^53; beyond that the nearest is taken, so
    // 9007199254740993 becomes 9007199254740992.
    case 3: return static_cast<double>(std::get<std::int64_t>(value));
    case 4: return std::get<float>(value);
    case 5: return std::get<double>(value);
    default: throw JavaError("A Java value is not a number");
  }
}

std::string JavaToString(const JavaValue& value) {
  // A Java null reads as an empty text, so a caller who must tell the two apart has to test the
  // value itself first.
  if (value.index() == 0) return {};
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  throw JavaError("A Java value is not a text");
}

// An absent value gives an absent object. Strings and boxed numbers from a call throw here,
// because Unbox has already turned them into host values.
JavaObject JavaToObject(const JavaValue& value) {
  if (value.index() == 0) return {};
  if (const JavaObject* o = std::get_if<JavaObject>(&value)) return *o;
  throw JavaError("A Java value is not an object");
}

}  // namespace quorvel
