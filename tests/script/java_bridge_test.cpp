#include "platform/java/java_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/script/script_runtime.h"

namespace quorvel {
namespace {

JavaBridge& Java() { return JavaBridge::Instance(); }
JavaObject Class(std::string_view name) {
  JavaObject type = Java().FindClass(name);
  if (!type) throw std::runtime_error("no class " + std::string(name));
  return type;
}

TEST(JavaBridgeTest, StaticCallsFieldsAndInstanceCalls) {
  JavaObject integer = Class("java.lang.Integer");
  EXPECT_EQ(JavaToInt(Java().CallStatic(integer, "parseInt", {std::string("-42")})), -42);
  EXPECT_EQ(JavaToInt(Java().GetStatic(integer, "MAX_VALUE")), 2147483647);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Java().CallStatic(Class("java.lang.System"), "gc")));
  // A text into an Object parameter and back out, with a character beyond the 16-bit range.
  const std::string text = "标题🙂";
  JavaObject string = Class("java.lang.String");
  EXPECT_EQ(JavaToString(Java().CallStatic(string, "valueOf", {text})), text);
  EXPECT_EQ(JavaToInt(Java().CallStatic(Class("java.lang.Character"), "codePointAt", {text, 2})), 0x1F642);

  JavaObject list = JavaToObject(Java().CallStatic(Class("java.util.Collections"), "nCopies", {3, std::string("a")}));
  ASSERT_TRUE(list);
  EXPECT_EQ(JavaToInt(Java().Call(list, "size")), 3);
  EXPECT_EQ(JavaToString(Java().Call(list, "get", {1})), "a");
  EXPECT_EQ(JavaToBool(Java().Call(list, "contains", {std::string("b")})), false);
  EXPECT_TRUE(list.SameAs(list));
  EXPECT_EQ(list.ClassName(), "java.util.Collections$CopiesList");
}

TEST(JavaBridgeTest, FailuresBecomeHostErrorsAndLeaveNothingPending) {
  EXPECT_FALSE(Java().FindClass("com.example.NoSuchClass"));
  JavaObject integer = Class("java.lang.Integer");
  try {
    (void)Java().CallStatic(integer, "parseInt", {std::string("seven")});
    FAIL() << "no error";
  } catch (const JavaError& e) {
    EXPECT_NE(std::string(e.what()).find("NumberFormatException"), std::string::npos) << e.what();
    EXPECT_NE(e.javaStack().find("at java.base/java.lang.Integer.parseInt"), std::string::npos) << e.javaStack();
  }
  EXPECT_THROW((void)Java().CallStatic(integer, "noSuchMethod"), JavaError);
  EXPECT_THROW((void)Java().CallStatic(integer, "parseInt", {true}), JavaError);  // no overload takes a boolean
  EXPECT_THROW((void)Java().GetStatic(integer, "NO_FIELD"), JavaError);
  EXPECT_THROW((void)Java().Call(JavaObject(), "size"), JavaError);
  // The JVM is still usable after each failure.
  EXPECT_EQ(JavaToInt(Java().CallStatic(integer, "parseInt", {std::string("7")})), 7);
}

// A call site answers as CallStatic does, primitive or not, and names the call in its failures.
TEST(JavaBridgeTest, ACallSiteResolvesOnceAndAnswersAsCallStatic) {
  JavaStaticMethod signum("java.lang.Integer", "signum");
  for (int n : {-7, 0, 9}) EXPECT_EQ(JavaToInt(signum.Call({n})), n < 0 ? -1 : n > 0 ? 1 : 0);
  EXPECT_THROW((void)signum.Call({std::string("7")}), JavaError);  // resolved for an int
  EXPECT_THROW((void)signum.Call({}), JavaError);
  JavaStaticMethod valueOf("java.lang.String", "valueOf");
  EXPECT_EQ(JavaToString(valueOf.Call({std::string("标题🙂")})), "标题🙂");
  JavaStaticMethod copies("java.util.Collections", "nCopies");
  EXPECT_EQ(JavaToInt(Java().Call(JavaToObject(copies.Call({2, std::string("a")})), "size")), 2);

  JavaStaticMethod parseInt("java.lang.Integer", "parseInt");
  EXPECT_EQ(JavaToInt(parseInt.Call({std::string("12")})), 12);
  try {
    (void)parseInt.Call({std::string("seven")});
    FAIL() << "no error";
  } catch (const JavaError& e) {
    EXPECT_NE(std::string(e.what()).find("java.lang.Integer.parseInt: "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("NumberFormatException"), std::string::npos) << e.what();
  }
  JavaStaticMethod missing("com.example.NoSuchClass", "f");
  for (int i = 0; i < 2; ++i) EXPECT_THROW((void)missing.Call({1}), JavaError);  // looked for again, still missing
}

// Threads that make a site's first call together each get a right answer.
TEST(JavaBridgeTest, ACallSiteServesThreadsThatResolveItTogether) {
  JavaStaticMethod abs("java.lang.Math", "abs");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&abs, &wrong, t] {
      for (int i = 0; i < 200; ++i)
        if (JavaToInt(abs.Call({-(t * 1000 + i)})) != t * 1000 + i) ++wrong;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(JavaBridgeTest, ProxiesRunHostCodeAndReleaseTheirHandler) {
  std::vector<std::string> seen;
  JavaObject upper = Java().CreateProxy("java.util.function.Function", [&](const std::string& method, const std::vector<JavaValue>& args) {
    seen.push_back(method + ":" + JavaToString(args.at(0)));
    if (JavaToString(args.at(0)) == "boom") throw std::runtime_error("host refused");
    return JavaValue(JavaToString(args.at(0)) + "!");
  });
  JavaObject optional = Class("java.util.Optional");
  JavaObject some = JavaToObject(Java().CallStatic(optional, "of", {std::string("hi")}));
  JavaObject mapped = JavaToObject(Java().Call(some, "map", {upper}));
  EXPECT_EQ(JavaToString(Java().Call(mapped, "get")), "hi!");
  EXPECT_EQ(seen, std::vector<std::string>{"apply:hi"});

  // A host exception reaches Java as a RuntimeException, and comes back out as a host error.
  JavaObject boom = JavaToObject(Java().CallStatic(optional, "of", {std::string("boom")}));
  try {
    (void)Java().Call(boom, "map", {upper});
    FAIL() << "no error";
  } catch (const JavaError& e) {
    EXPECT_NE(std::string(e.what()).find("host refused"), std::string::npos) << e.what();
  }

  // Java keeps the proxy after the host let go of it: calls then fail instead of reaching freed code.
  JavaObject supplierHolder;
  {
    JavaObject supplier = Java().CreateProxy("java.util.function.Supplier", [](const std::string&, const std::vector<JavaValue>&) {
      return JavaValue(std::int32_t{5});
    });
    JavaObject empty = JavaToObject(Java().CallStatic(optional, "empty"));
    EXPECT_EQ(JavaToInt(Java().Call(empty, "orElseGet", {supplier})), 5);
    supplierHolder = JavaToObject(Java().CallStatic(optional, "of", {supplier}));
  }
  JavaObject stale = JavaToObject(Java().Call(supplierHolder, "get"));
  JavaObject empty = JavaToObject(Java().CallStatic(optional, "empty"));
  EXPECT_THROW((void)Java().Call(empty, "orElseGet", {stale}), JavaError);
}

Bytes Assembly(const std::string& name) {
  std::ifstream in(std::string(QUORVEL_TEST_ASSEMBLY_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both runtimes use signals for their own faults and run their own collectors: under load in one
// process each must still see only its own.
TEST(JavaBridgeTest, MonoAndTheJvmShareTheProcessUnderLoad) {
  ScriptRuntime runtime;
  runtime.LoadAssembly(Assembly("TestHost.dll"));
  runtime.LoadAssembly(Assembly("TestHotFix.dll"));
  ScriptMethod nullReferences = *runtime.FindType("HotFix.Stress")->FindMethod("NullReferences", 1);
  JavaObject integer = Class("java.lang.Integer");
  JavaObject system = Class("java.lang.System");

  std::atomic<int> javaFaults{0};
  std::thread java([&] {
    for (int i = 0; i < 2000; ++i) {
      try {
        (void)Java().CallStatic(integer, "parseInt", {std::string("x")});
      } catch (const JavaError&) {
        ++javaFaults;
      }
      // A null array read inside Java: the JVM's own fault handling, through the signal chain.
      try {
        (void)Java().CallStatic(Class("java.util.Arrays"), "hashCode", {JavaObject()});
      } catch (const JavaError&) {
      }
      if (i % 200 == 0) (void)Java().CallStatic(system, "gc");
    }
  });
  int managedFaults = 0;
  for (int round = 0; round < 20; ++round) {
    managedFaults += runtime.Invoke(nullReferences, {}, {ScriptValue(500)}).Get<std::int32_t>();
    (void)Java().CallStatic(system, "gc");
  }
  java.join();
  EXPECT_EQ(managedFaults, 20 * 500);
  EXPECT_EQ(javaFaults.load(), 2000);
}

}  // namespace
}  // namespace quorvel
