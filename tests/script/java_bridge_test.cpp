#include "platform/java/java_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/script/script_runtime.h"
#include "support/scoped_env.h"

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
  // Arguments of other kinds than the site's reach their own overloads.
  EXPECT_EQ(JavaToString(valueOf.Call({5})), "5");
  EXPECT_EQ(JavaToString(valueOf.Call({true})), "true");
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

// An instance site answers for each object as Call would, whatever its class: the method id it
// resolved on one class is not used on an unrelated class that has a method of that name.
TEST(JavaBridgeTest, AnInstanceCallSiteAnswersForEveryClassItMeets) {
  auto made = [](std::string_view type, std::string_view factory, std::vector<JavaValue> args = {}) {
    return JavaToObject(Java().CallStatic(Class(type), factory, std::move(args)));
  };
  const JavaObject some = made("java.util.Optional", "of", {std::string("a")}), none = made("java.util.Optional", "empty");
  const JavaObject someInt = made("java.util.OptionalInt", "of", {0}), noneInt = made("java.util.OptionalInt", "empty");
  JavaMethod isPresent("isPresent");
  const std::pair<const JavaObject*, bool> cases[] = {{&some, true}, {&someInt, true}, {&noneInt, false}, {&none, false}, {&some, true}};
  for (const auto& [object, present] : cases) EXPECT_EQ(JavaToBool(isPresent.Call(*object)), present) << object->ClassName();

  JavaMethod get("get");  // an object result, in a local frame of its own
  const JavaObject list = made("java.util.Collections", "nCopies", {2, std::string("标题")});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(JavaToString(get.Call(list, {1})), "标题");
  EXPECT_EQ(JavaToString(get.Call(some)), "a");
  try {
    (void)get.Call(JavaObject());
    FAIL() << "no error";
  } catch (const JavaError& e) {
    EXPECT_STREQ(e.what(), "Call of get on an absent Java object");
  }
  EXPECT_THROW((void)get.Call(none), JavaError);  // Java's NoSuchElementException
}

// Threads that make a site's first call together each get a right answer.
TEST(JavaBridgeTest, CallSitesServeThreadsThatResolveThemTogether) {
  JavaStaticMethod abs("java.lang.Math", "abs");
  JavaMethod getAsInt("getAsInt");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    JavaObject boxed = JavaToObject(Java().CallStatic(Class("java.util.OptionalInt"), "of", {t}));
    threads.emplace_back([&abs, &getAsInt, &wrong, boxed, t] {
      for (int i = 0; i < 200; ++i) {
        if (JavaToInt(abs.Call({-(t * 1000 + i)})) != t * 1000 + i) ++wrong;
        if (JavaToInt(getAsInt.Call(boxed)) != t) ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

// In a process whose JVM cannot start, call sites report the start's first failure, at every call.
TEST(JavaBridgeDeathTest, CallSitesReportTheJvmsFirstFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whose JVM has not started
  const struct {
    const char* variable;
    const char* value;
    const char* cause;
  } cases[] = {
      {"QUORVEL_JAVA_HOME", "/nonexistent-jdk", "No JDK to run the Java bridge"},
      {"QUORVEL_JAVA_CLASSPATH", "/nonexistent.jar", "The bridge's own class com/quorvel/jni/Lookup is missing"},
  };
  for (const auto& c : cases) {
    test::ScopedEnv env;
    env.Set(c.variable, c.value);
    EXPECT_EXIT(
        {
          JavaStaticMethod signum("java.lang.Integer", "signum");
          JavaMethod size("size");
          std::vector<std::string> seen;
          for (int i = 0; i < 2; ++i) {
            try {
              (void)signum.Call({1});
            } catch (const JavaError& e) {
              seen.emplace_back(e.what());
            }
            try {
              (void)size.Call(JavaObject());
            } catch (const JavaError& e) {
              seen.emplace_back(e.what());
            }
          }
          for (const std::string& text : seen) std::fprintf(stderr, "%s\n", text.c_str());
          const bool same = seen.size() == 4 && std::all_of(seen.begin(), seen.end(), [&](const std::string& t) { return t == seen[0]; });
          std::exit(same && seen[0].find(c.cause) != std::string::npos ? 0 : 1);
        },
        testing::ExitedWithCode(0), c.cause)
        << c.variable;
  }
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
