// One crossing into Java per native-service call: a static call (by name, and through a call site
// resolved once), an instance call (by name, and as the native services make it: a call site held
// by the service, on the host object it holds), and the static agents' way, against the yardstick
// of a plain JNI call with a cached method id, static and instance, in one run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <jni.h>

#include "native/java_class_static_agent.h"
#include "native/java_value_as.h"
#include "platform/java/java_bridge.h"

namespace {

using quorvel::JavaBridge;
using quorvel::JavaObject;
using quorvel::JavaValue;

class MathAgent : public quorvel::JavaClassStaticAgent<MathAgent> {
 public:
  std::string mJavaClassName() const override { return "java.lang.Integer"; }
};

// The JNIEnv of the JVM the bridge started, as plain JNI code would reach it.
JNIEnv* PlainEnv() {
  (void)JavaBridge::Instance();
  using Created = jint(JNICALL*)(JavaVM**, jsize, jsize*);
  auto created = reinterpret_cast<Created>(dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs"));
  JavaVM* vm = nullptr;
  jsize count = 0;
  JNIEnv* env = nullptr;
  if (!created || created(&vm, 1, &count) != JNI_OK || count != 1 || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) != JNI_OK)
    return nullptr;
  return env;
}

// The yardstick: the JVM the bridge started, called as plain JNI code would, the method id cached.
void BM_PlainJniStaticCall(benchmark::State& state) {
  JNIEnv* env = PlainEnv();
  if (env == nullptr) {
    state.SkipWithError("no JVM to call");
    return;
  }
  jclass integer = env->FindClass("java/lang/Integer");
  jmethodID signum = env->GetStaticMethodID(integer, "signum", "(I)I");
  jint n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(env->CallStaticIntMethod(integer, signum, ++n));
  env->DeleteLocalRef(integer);
}
BENCHMARK(BM_PlainJniStaticCall);

void BM_JavaStaticCall(benchmark::State& state) {
  JavaBridge& java = JavaBridge::Instance();
  JavaObject integer = java.FindClass("java.lang.Integer");
  std::int32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(java.CallStatic(integer, "signum", {++n}));
}
BENCHMARK(BM_JavaStaticCall);

// The same call through a call site: resolved once, then no lookup, lock or local frame.
void BM_JavaStaticCallSite(benchmark::State& state) {
  static quorvel::JavaStaticMethod signum("java.lang.Integer", "signum");
  std::int32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(signum.Call({++n}));
}
BENCHMARK(BM_JavaStaticCallSite);

// The instance yardstick: a held object, the method id cached.
void BM_PlainJniInstanceCall(benchmark::State& state) {
  JNIEnv* env = PlainEnv();
  if (env == nullptr) {
    state.SkipWithError("no JVM to call");
    return;
  }
  jclass type = env->FindClass("java/util/OptionalInt");
  jobject boxed = env->CallStaticObjectMethod(type, env->GetStaticMethodID(type, "of", "(I)Ljava/util/OptionalInt;"), 7);
  jmethodID getAsInt = env->GetMethodID(type, "getAsInt", "()I");
  for (auto _ : state) benchmark::DoNotOptimize(env->CallIntMethod(boxed, getAsInt));
  env->DeleteLocalRef(boxed);
  env->DeleteLocalRef(type);
}
BENCHMARK(BM_PlainJniInstanceCall);

// A service as DeviceAndroid is: the host object and a call site per method, held by the service.
class HeldObjectService {
 public:
  explicit HeldObjectService(JavaObject plugin) : mPlugin(std::move(plugin)) {}
  int GetAsInt() { return quorvel::CallJava<int>(mGetAsInt, mPlugin); }

 private:
  JavaObject mPlugin;
  quorvel::JavaMethod mGetAsInt{"getAsInt"};
};

void BM_ServiceInstanceCall(benchmark::State& state) {
  JavaBridge& java = JavaBridge::Instance();
  HeldObjectService service(quorvel::JavaToObject(java.CallStatic(java.FindClass("java.util.OptionalInt"), "of", {std::int32_t{7}})));
  for (auto _ : state) benchmark::DoNotOptimize(service.GetAsInt());
}
BENCHMARK(BM_ServiceInstanceCall);

void BM_JavaInstanceCall(benchmark::State& state) {
  JavaBridge& java = JavaBridge::Instance();
  JavaObject boxed = quorvel::JavaToObject(java.CallStatic(java.FindClass("java.util.OptionalInt"), "of", {std::int32_t{7}}));
  for (auto _ : state) benchmark::DoNotOptimize(java.Call(boxed, "getAsInt"));
}
BENCHMARK(BM_JavaInstanceCall);

// The agents' way (the system dialogs', the photo picker's, the speech helper's static calls).
void BM_JavaStaticCallThroughAgent(benchmark::State& state) {
  (void)JavaBridge::Instance();
  std::int32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(MathAgent::Singleton().CallStatic<int>("signum", {++n}));
}
BENCHMARK(BM_JavaStaticCallThroughAgent);

// A text each way: the UTF-16 conversions on top of the call.
void BM_JavaStaticCallWithText(benchmark::State& state) {
  JavaBridge& java = JavaBridge::Instance();
  JavaObject string = java.FindClass("java.lang.String");
  const std::string text = "现在开始朗读练习吗？";
  for (auto _ : state) benchmark::DoNotOptimize(java.CallStatic(string, "valueOf", {text}));
}
BENCHMARK(BM_JavaStaticCallWithText);

}  // namespace

BENCHMARK_MAIN();
