/*
 * Runs the script runtime end to end against two real assemblies: a host assembly and a hot-fix
 * assembly whose classes derive from it. Their images are read from disk once, kept in a cache and
 * loaded from memory into as many runtimes as the tests need. The fixture gives each of its tests
 * a fresh runtime with both images loaded and a table of host functions bound, so a test calls C#
 * by name and compares ScriptValue results. Control also flows the other way: script code calls
 * the host functions, which find their runtime through ScriptRuntime::Current(). Tests outside the
 * fixture build their own runtimes, to check separate domains, refused images, the debug service
 * and foreign threads.
 */
#include "platform/script/script_runtime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <thread>

namespace quorvel {
namespace {

// Throws when the file cannot be opened. An unopened stream would otherwise yield empty bytes, and
// the test would fail later with a load error that hides the missing file.
Bytes ReadAssemblyFile(const std::string& name) {
  std::ifstream in(std::string(QUORVEL_TEST_ASSEMBLY_DIR) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing test assembly " + name);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The returned reference stays valid for the rest of the process, because a map does not move its
// entries when others are added. A failed read throws before anything is inserted, so no empty
// image is cached. There is no lock: call it from the test's main thread.
const Bytes& Image(const std::string& name) {
  static std::map<std::string, Bytes> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, ReadAssemblyFile(name)).first;
  return it->second;
}

// Host side of TestHost.Native.
std::int32_t NativeAdd(std::int32_t a, std::int32_t b) { return a + b; }
// The added prefix proves that the text went through the host: "汉字🙂" has to come back as
// "echo:汉字🙂", which covers text conversion in both directions.
ScriptRef NativeEcho(ScriptRef text) {
  return ScriptRuntime::Current()->ToRef("echo:" + ScriptRuntime::StringOf(text));
}
// Takes the stack while the script's call is still in progress, so the calling script method has
// to be in it. The same query outside script code gives empty text.
ScriptRef NativeScriptStack() {
  ScriptRuntime* runtime = ScriptRuntime::Current();
  return runtime->ToRef(runtime->StackTraceText());
}
// Names a managed exception type, so that the script can catch the failure by that type with the
// same message.
void NativeFail(ScriptRef message) {
  throw ScriptError("System.ArgumentException", ScriptRuntime::StringOf(message), "");
}
// Re-enters script code while the script's own call into the host is still on the stack.
// ToDelegate refuses unregistered shapes, so the callback's shape must be registered with the
// runtime first. The arguments agree with each other, as "abcd" has 4 characters, so a length
// check answers true.
bool NativeTakeCallback(ScriptRef callback) {
  ScriptRuntime* runtime = ScriptRuntime::Current();
  ScriptDelegate check = runtime->ToDelegate(runtime->ToValue(callback).Get<ScriptObject>());
  return check.Invoke({ScriptValue(4), ScriptValue("abcd")}).Get<bool>();
}

// Declared in C# as string Describe(object, int, bool).
std::int64_t WrongDescribe(std::int64_t a, std::int32_t b) { return a + b; }

// The functions are template arguments, so their parameter and result kinds come from the C++
// signatures and are compared with the C# declarations at registration. LogUtils::LogError and
// Native::Describe are left out on purpose of the tests below, which bind or redirect those names
// themselves.
const ScriptInternalCall kNativeCalls[] = {
    ScriptInternalCall::Of<&NativeAdd>("TestHost.Native::Add"),
    ScriptInternalCall::Of<&NativeEcho>("TestHost.Native::Echo"),
    ScriptInternalCall::Of<&NativeScriptStack>("TestHost.Native::ScriptStack"),
    ScriptInternalCall::Of<&NativeFail>("TestHost.Native::Fail"),
    ScriptInternalCall::Of<&NativeTakeCallback>("TestHost.Native::TakeCallback"),
};

// GoogleTest builds a new fixture for each test, so redirections, delegate shapes and adapters
// registered on its runtime end with the test. Statics such as g_bindingTableLog and
// TestBindingTable::added do not.
class ScriptRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { Load(runtime); }

  // The order counts: the hot-fix assembly refers to the host assembly, and the internal calls are
  // checked against declarations in the host assembly. The .mdb images supply the source positions
  // that the stack trace test looks for. It is static and takes its target so that a test can
  // prepare a second runtime in the same way.
  static void Load(ScriptRuntime& target) {
    target.LoadAssembly(Image("TestHost.dll"), Image("TestHost.dll.mdb"));
    target.LoadAssembly(Image("TestHotFix.dll"), Image("TestHotFix.dll.mdb"));
    target.RegisterInternalCalls(kNativeCalls);
  }

  // Picks the method by name and number of arguments, not by their kinds; a wrong kind is refused
  // later, by Invoke. A missing type or method records a failure without ending the test and
  // returns an empty value. The empty target stands for a static call.
  ScriptValue CallStatic(std::string_view type, std::string_view method, std::initializer_list<ScriptValue> args) {
    std::optional<ScriptType> found = runtime.FindType(type);
    std::optional<ScriptMethod> m = found ? found->FindMethod(method, static_cast<int>(args.size())) : std::nullopt;
    if (!m) {
      ADD_FAILURE() << "no method " << type << "." << method;
      return {};
    }
    return runtime.Invoke(*m, {}, args);
  }

  // The search starts at the object's own class and goes on to its bases, so inherited methods are
  // found as well.
  ScriptValue Call(const ScriptObject& target, std::string_view method, std::initializer_list<ScriptValue> args = {}) {
    std::optional<ScriptMethod> m = target.Type().FindMethod(method, static_cast<int>(args.size()));
    if (!m) {
      ADD_FAILURE() << "no method " << method;
      return {};
    }
    return runtime.Invoke(*m, target, args);
  }

  ScriptRuntime runtime;
};

TEST_F(ScriptRuntimeTest, LoadsFromMemoryResolvesTypesAndCreatesInstances) {
  // The hot-fix assembly's classes derive from the host assembly's: the reference resolves to the
  // image loaded from memory before it.
  std::optional<ScriptType> onlyUpdate = runtime.FindType("HotFix.OnlyUpdate");
  std::optional<ScriptType> hostBase = runtime.FindType("TestHost.HostBehaviour");
  ASSERT_TRUE(onlyUpdate && hostBase);
  EXPECT_EQ(onlyUpdate->FullName(), "HotFix.OnlyUpdate");
  EXPECT_EQ(onlyUpdate->Name(), "OnlyUpdate");
  EXPECT_EQ(onlyUpdate->BaseType()->FullName(), "TestHost.HostBehaviour");
  EXPECT_TRUE(runtime.FindType("HotFix.Sub")->IsSubclassOf(*hostBase));
  // The relation is strict: a class is not its own subclass. Code that means "this class or one
  // derived from it" must test for equality too.
  EXPECT_FALSE(hostBase->IsSubclassOf(*hostBase));
  EXPECT_FALSE(runtime.FindType("HotFix.Plain")->IsSubclassOf(*hostBase));
  EXPECT_EQ(runtime.FindType("HotFix.Nest/Inner")->FullName(), "HotFix.Nest/Inner");
  // A nested type is found with a plus sign as well as with a slash.
  EXPECT_TRUE(runtime.FindType("HotFix.Nest+Inner"));
  EXPECT_TRUE(runtime.FindType("System.String"));
  EXPECT_FALSE(runtime.FindType("HotFix.Missing"));

  EXPECT_EQ(runtime.CreateInstance("HotFix.Plain").ToString(), "Plain:default");
  EXPECT_EQ(runtime.CreateInstance("HotFix.Plain", {ScriptValue("a"), ScriptValue(3)}).ToString(), "Plain:a3");
  EXPECT_THROW((void)runtime.CreateInstance("HotFix.Missing"), ScriptError);
  EXPECT_THROW((void)runtime.CreateInstance("TestHost.HostBehaviour"), ScriptError);  // abstract
  EXPECT_THROW((void)runtime.CreateInstance("HotFix.Plain", {ScriptValue(1)}), ScriptError);
  // One assembly name once per domain.
  EXPECT_THROW(runtime.LoadAssembly(Image("TestHost.dll")), ScriptError);
}

TEST_F(ScriptRuntimeTest, MethodLookupWalksBaseClassesAndInvokesVirtually) {
  ScriptType onlyUpdate = *runtime.FindType("HotFix.OnlyUpdate");
  ScriptType hostBase = *runtime.FindType("TestHost.HostBehaviour");

  std::optional<ScriptMethod> update = onlyUpdate.FindMethod("Update", 0);
  std::optional<ScriptMethod> awake = onlyUpdate.FindMethod("Awake", 0);
  ASSERT_TRUE(update && awake);
  EXPECT_TRUE(update->IsDeclaredBy(onlyUpdate));  // overridden
  EXPECT_TRUE(awake->IsDeclaredBy(hostBase));     // inherited: a hook to skip
  // The argument count is part of the lookup: Update exists without parameters, so asking for one
  // parameter finds nothing.
  EXPECT_FALSE(onlyUpdate.FindMethod("Update", 1));
  EXPECT_EQ(onlyUpdate.FindMethod("Step", 1)->DeclaringType(), hostBase);

  // A method handle of the base runs the override of the object's own class.
  ScriptObject sub = runtime.CreateInstance("HotFix.Sub");
  ScriptMethod baseStep = *hostBase.FindMethod("Step", 1);
  EXPECT_EQ(runtime.Invoke(baseStep, sub, {ScriptValue(21)}).Get<std::int32_t>(), 42);
  // The same handle on objects of alternating classes: each runs its own class's version.
  ScriptObject only = runtime.CreateInstance("HotFix.OnlyUpdate");
  // Sub doubles its argument and OnlyUpdate answers -1. Two rounds make the class change in both
  // directions between calls, so a target remembered from the previous object would show: Sub's
  // version run on the other object would give 42 instead of -1.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(runtime.Invoke(baseStep, only, {ScriptValue(21)}).Get<std::int32_t>(), -1);
    EXPECT_EQ(runtime.Invoke(baseStep, sub, {ScriptValue(1)}).Get<std::int32_t>(), 2);
  }
  runtime.Invoke(*hostBase.FindMethod("Update", 0), sub, {});
  // This handle comes from OnlyUpdate and the one before it from the base. Both must reach the
  // same object's counter, which therefore reads 2.
  runtime.Invoke(*update, sub, {});
  EXPECT_EQ(Call(sub, "Updates").Get<std::int32_t>(), 2);
  EXPECT_THROW(runtime.Invoke(*update, ScriptObject(), {}), ScriptError);
}

TEST_F(ScriptRuntimeTest, ConvertsValuesBothWays) {
  ScriptObject plain = runtime.CreateInstance("HotFix.Plain");
  const std::string emoji = "🙂";
  // One row is one call with a single argument, and the kind counts as much as the number: 1 << 40
  // needs the 64-bit kind. The smallest 32-bit integer negates to itself because the result wraps,
  // and it is written as -2147483647 - 1 because 2147483648 does not fit an int. The strings with
  // a zero byte carry explicit lengths, 3 and then 5 with the brackets, since a plain literal
  // would be cut at the zero.
  struct Case {
    const char* method;
    ScriptValue arg;
    ScriptValue expected;
  } cases[] = {
      {"Not", true, false},
      {"NegInt", 5, -5},
      {"NegInt", std::int32_t{-2147483647 - 1}, std::int32_t{-2147483647 - 1}},
      {"NegLong", std::int64_t{1} << 40, -(std::int64_t{1} << 40)},
      {"HalfFloat", 3.0f, 1.5f},
      {"HalfDouble", 5.0, 2.5},
      {"Wrap", "中文" + emoji, "[中文" + emoji + "]"},
      {"Wrap", std::string("a\0b", 3), std::string("[a\0b]", 5)},
      {"Wrap", nullptr, "null"},
      {"Utf16Length", emoji, 2},  // one code point outside the BMP: a surrogate pair
      {"Utf16Length", "中文", 2},
      {"Reverse", Bytes{1, 2, 3}, Bytes{3, 2, 1}},
      {"Same", 7, 7},  // boxed and unboxed again
      {"Same", "x", "x"},
      {"Same", plain, plain},
      {"TypeOf", std::int64_t{1}, "System.Int64"},
      {"TypeOf", 1.0f, "System.Single"},
      {"TypeOf", true, "System.Boolean"},
      {"TypeOf", Bytes{}, "System.Byte[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallStatic("HotFix.Values", c.method, {c.arg}), c.expected) << c.method << " " << c.arg.ToText();
  }
  EXPECT_EQ(CallStatic("HotFix.Values", "Chinese", {}), ScriptValue("中文测试" + emoji));
  EXPECT_TRUE(CallStatic("HotFix.Values", "Nothing", {}).IsNull());

  // Refused before the call: a value of the wrong kind, and the wrong number of arguments.
  ScriptMethod negInt = *runtime.FindType("HotFix.Values")->FindMethod("NegInt", 1);
  EXPECT_THROW(runtime.Invoke(negInt, {}, {ScriptValue("5")}), ScriptError);
  EXPECT_THROW(runtime.Invoke(negInt, {}, {}), ScriptError);
  // Get does not convert between kinds: asking an integer for text throws.
  EXPECT_THROW((void)ScriptValue(1).Get<std::string>(), ScriptError);

  // A struct goes by address only as bytes of its own type and size: anything else would let the
  // managed side read past the host's bytes.
  struct Pair {
    float x, y;
  };
  struct Three {
    float x, y, z;
  };
  ScriptMethod sum = *runtime.FindType("HotFix.Values")->FindMethod("Sum", 1);
  // The accepted case adds the fields, 1.5 + 2, and returns the sum as text. The refusals that
  // follow are one float, which is too small, three floats, which are too large, and a value of
  // the right size under another type's name.
  EXPECT_EQ(runtime.Invoke(sum, {}, {ScriptStruct::Of("HotFix.Pair", Pair{1.5f, 2})}), ScriptValue("3.5"));
  EXPECT_THROW(runtime.Invoke(sum, {}, {ScriptStruct::Of("HotFix.Pair", 1.5f)}), ScriptError);
  EXPECT_THROW(runtime.Invoke(sum, {}, {ScriptStruct::Of("HotFix.Pair", Three{1, 2, 3})}), ScriptError);
  EXPECT_THROW(runtime.Invoke(sum, {}, {ScriptStruct::Of("HotFix.Other", Pair{1, 2})}), ScriptError);
}

TEST_F(ScriptRuntimeTest, ManagedExceptionBecomesScriptErrorWithStackTrace) {
  try {
    CallStatic("HotFix.Thrower", "Throw", {ScriptValue("boom 中")});
    // FAIL returns from the test body instead of throwing, so the handler below cannot swallow it.
    FAIL() << "no exception";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.TypeName(), "System.InvalidOperationException");
    EXPECT_EQ(e.Message(), "boom 中");
    // Deeper is the inner method, so the trace must reach down to where the exception was thrown.
    // It must also carry the source file name and leave out the runtime's wrapper frames.
    EXPECT_NE(e.StackTrace().find("HotFix.Thrower.Deeper"), std::string::npos) << e.StackTrace();
    EXPECT_NE(e.StackTrace().find("TestHotFix.cs:"), std::string::npos) << e.StackTrace();
    EXPECT_EQ(e.StackTrace().find("(wrapper"), std::string::npos) << e.StackTrace();
  }
  // A host exception in an internal call reaches the script as a managed exception of its type.
  EXPECT_EQ(CallStatic("HotFix.Thrower", "CatchHostFailure", {ScriptValue("nope")}),
            ScriptValue("caught System.ArgumentException: nope"));
}

TEST_F(ScriptRuntimeTest, InternalCallsReachTheHostAndReadTheScriptStack) {
  EXPECT_EQ(CallStatic("HotFix.Calls", "Add", {ScriptValue(2), ScriptValue(40)}), ScriptValue(42));
  EXPECT_EQ(CallStatic("HotFix.Calls", "Echo", {ScriptValue("汉字🙂")}), ScriptValue("echo:汉字🙂"));
  std::string stack = CallStatic("HotFix.Calls", "Stack", {}).Get<std::string>();
  EXPECT_NE(stack.find("at HotFix.Calls:Stack ()"), std::string::npos) << stack;
  EXPECT_EQ(stack.find("(wrapper"), std::string::npos) << stack;
  EXPECT_TRUE(runtime.StackTraceText().empty());  // outside script code

  // A host function whose kinds differ from the C# declaration is refused at registration.
  ScriptRuntime fresh;
  Load(fresh);
  try {
    (void)fresh.RegisterInternalCall(ScriptInternalCall::Of<&WrongDescribe>("TestHost.Native::Describe"));
    FAIL() << "mismatched binding accepted";
  } catch (const ScriptError& e) {
    // The message spells the C# declaration as one letter per kind, result first: o(oib) is a
    // reference result with a reference, an int and a bool as parameters.
    EXPECT_NE(std::string(e.what()).find("declared o(oib)"), std::string::npos) << e.what();
  }
}

// Keeps the text and stack of the latest call only; calls holds the total. After logging a message
// and then 42, text is "42" and calls is 2.
struct Received {
  std::string text;
  std::string stack;
  int calls = 0;
};
// A bound function is a template argument and cannot capture anything, so it reports through a
// global. The global outlives each test: reset it before counting on it.
Received g_bindingTableLog;
void BindingTableLogError(ScriptRef message) {
  ++g_bindingTableLog.calls;
  g_bindingTableLog.text = ScriptRuntime::StringOf(message);
}
class TestBindingTable : public ScriptBindingTable {
 public:
  void Initialize(ScriptRuntime& runtime) override {
    static const ScriptInternalCall calls[] = {
        ScriptInternalCall::Of<&BindingTableLogError>("TestHost.LogUtils::LogError"),
        ScriptInternalCall::Of<&NativeAdd>("TestHost.Native::Add"),
    };
    // The result counts the names bound by this call. Names already taken are passed over without
    // an error, so the rest of the table is still bound.
    added = runtime.RegisterInternalCalls(calls);
  }
  // Starts at a number that no test expects, so a table that was never run cannot pass for one
  // that bound nothing.
  static inline std::size_t added = 99;
};

TEST_F(ScriptRuntimeTest, FirstRedirectionWinsOverLaterOnesAndTheBindingTable) {
  Received first;
  Received second;
  auto handlerFor = [](Received& into) {
    // The handler keeps a reference to a local of the test, so scripts may reach it only while
    // that local exists.
    return [&into](const ScriptRedirectionCall& call) {
      ++into.calls;
      into.text = call.args[0].ToText();
      into.stack = call.runtime.StackTraceText();
      return ScriptValue();
    };
  };
  EXPECT_TRUE(runtime.RegisterRedirection("TestHost.LogUtils::LogError", handlerFor(first)));
  EXPECT_FALSE(runtime.RegisterRedirection("TestHost.LogUtils::LogError", handlerFor(second)));
  // Giving the parameter list names the same method, so the spelling does not get around the first
  // registration.
  EXPECT_FALSE(runtime.RegisterRedirection("TestHost.LogUtils::LogError(object)", handlerFor(second)));
  ScriptBindingTable::Register<TestBindingTable>("Quorvel.Tests.TestBindingTable");
  runtime.RunBindingTable("Quorvel.Tests.TestBindingTable");
  // LogError was taken by the redirection above and Add by the fixture's own table.
  EXPECT_EQ(TestBindingTable::added, 0u);  // both names were taken

  CallStatic("HotFix.Calls", "Log", {ScriptValue("日志 message")});
  CallStatic("HotFix.Calls", "Log", {ScriptValue(42)});
  EXPECT_EQ(first.calls, 2);
  EXPECT_EQ(first.text, "42");
  // The stack taken inside the handler shows the script method that made the redirected call.
  EXPECT_NE(first.stack.find("at HotFix.Calls:Log (object)"), std::string::npos) << first.stack;
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(g_bindingTableLog.calls, 0);

  // Arguments and result of integer and reference kinds cross a redirection both ways.
  EXPECT_TRUE(runtime.RegisterRedirection("TestHost.Native::Describe", [](const ScriptRedirectionCall& call) {
    return ScriptValue(call.args[0].ToText() + "/" + call.args[1].ToText() + "/" + call.args[2].ToText());
  }));
  EXPECT_EQ(CallStatic("HotFix.Calls", "Describe", {ScriptValue("值"), ScriptValue(-3), ScriptValue(true)}),
            ScriptValue("值/-3/True"));

  EXPECT_THROW(runtime.RunBindingTable("Quorvel.Tests.Missing"), ScriptError);
  EXPECT_THROW(runtime.RegisterRedirection("TestHost.LogUtils::Missing", handlerFor(second)), ScriptError);
  EXPECT_THROW(runtime.RegisterRedirection("HotFix.Calls::Log", handlerFor(second)), ScriptError);  // not extern
}

TEST_F(ScriptRuntimeTest, BindingTableServesANameWithoutRedirection) {
  // Another runtime of this process may have redirected the name; this one binds it directly.
  g_bindingTableLog = {};
  // Registration takes no runtime and may be repeated under the same name, so this test does not
  // depend on the previous one having run.
  ScriptBindingTable::Register<TestBindingTable>("Quorvel.Tests.TestBindingTable");
  {
    ScriptRuntime other;
    Load(other);
    EXPECT_TRUE(other.RegisterRedirection("TestHost.LogUtils::LogError", [](const ScriptRedirectionCall&) { return ScriptValue(); }));
  }
  runtime.RunBindingTable("Quorvel.Tests.TestBindingTable");
  // Of the two names only LogError was still free in this runtime, although the other runtime had
  // redirected it.
  EXPECT_EQ(TestBindingTable::added, 1u);  // Native::Add was bound by the fixture already
  CallStatic("HotFix.Calls", "Log", {ScriptValue("direct")});
  EXPECT_EQ(g_bindingTableLog.calls, 1);
  EXPECT_EQ(g_bindingTableLog.text, "direct");
}

using TextPredicate = std::function<bool(const std::string&)>;

TEST_F(ScriptRuntimeTest, DelegatesConvertOnlyForRegisteredShapes) {
  // A shape is the result type followed by the parameter types in brackets. The exact text
  // matters, since it is the key under which shapes and converters are registered.
  const std::string lengthShape = ScriptDelegate::FunctionShape("System.Boolean", {"System.Int32", "System.String"});
  ASSERT_EQ(lengthShape, "System.Boolean(System.Int32, System.String)");
  runtime.RegisterDelegateShape(lengthShape);
  runtime.RegisterDelegateShape(ScriptDelegate::FunctionShape("System.Boolean", {"System.String"}));
  runtime.RegisterDelegateShape(ScriptDelegate::FunctionShape("System.String", {"System.String"}));
  // The converter is chosen by the C++ type asked for. The function it returns holds its own copy
  // of the delegate, so it can be called after the converter has returned.
  runtime.RegisterDelegateConverter<TextPredicate>(
      "System.Boolean(System.String)", [](ScriptDelegate d) -> TextPredicate {
        return [d](const std::string& text) { return d.Invoke({ScriptValue(text)}).Get<bool>(); };
      });

  ScriptDelegate lengthIs = runtime.ToDelegate(CallStatic("HotFix.Delegates", "LengthIs", {}).Get<ScriptObject>());
  runtime.CollectGarbage();  // the host keeps the delegate alive
  EXPECT_EQ(lengthIs.Shape(), lengthShape);
  EXPECT_EQ(lengthIs.Invoke({ScriptValue(3), ScriptValue("abc")}), ScriptValue(true));
  EXPECT_EQ(lengthIs.Invoke({ScriptValue(3), ScriptValue("ab")}), ScriptValue(false));
  // A delegate type of its own with the same signature has the same shape.
  EXPECT_EQ(runtime.ToDelegate(CallStatic("HotFix.Delegates", "Custom", {}).Get<ScriptObject>()).Shape(), lengthShape);

  TextPredicate isEmpty = runtime.ConvertDelegate<TextPredicate>(CallStatic("HotFix.Delegates", "IsEmpty", {}).Get<ScriptObject>());
  EXPECT_TRUE(isEmpty(""));
  EXPECT_FALSE(isEmpty("x"));

  try {
    (void)runtime.ToDelegate(CallStatic("HotFix.Delegates", "Unregistered", {}).Get<ScriptObject>());
    FAIL() << "unregistered shape converted";
  } catch (const ScriptError& e) {
    // The message must name the refused shape, so that whoever reads it knows which one to
    // register.
    EXPECT_NE(std::string(e.what()).find("System.Void(System.Int32, System.Int32, System.Int32)"), std::string::npos) << e.what();
  }

  // The wrong shape converts, and fails as an invalid cast only when called.
  TextPredicate wrong = runtime.ConvertDelegate<TextPredicate>(CallStatic("HotFix.Delegates", "LengthIs", {}).Get<ScriptObject>());
  try {
    (void)wrong("abc");
    FAIL() << "wrong shape called";
  } catch (const ScriptError& e) {
    EXPECT_TRUE(e.IsInvalidCast()) << e.what();
  }
  // No converter was registered for this C++ type, so the conversion itself fails, unlike the
  // wrong shape above.
  EXPECT_THROW((void)runtime.ConvertDelegate<std::function<void()>>(CallStatic("HotFix.Delegates", "IsEmpty", {}).Get<ScriptObject>()),
               ScriptError);
  EXPECT_THROW((void)runtime.ToDelegate(runtime.CreateInstance("HotFix.Plain")), ScriptError);

  // A delegate passed into a host operation, called back from inside the internal call.
  EXPECT_EQ(CallStatic("HotFix.Delegates", "Pass", {}), ScriptValue(true));
  // An exception thrown inside a delegate reaches the host as a ScriptError with its managed type
  // and message, as it does from a direct method call.
  ScriptDelegate thrower = runtime.ToDelegate(CallStatic("HotFix.Delegates", "Thrower", {}).Get<ScriptObject>());
  try {
    (void)thrower.Invoke({ScriptValue("x")});
    FAIL() << "no exception";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.TypeName(), "System.FormatException");
    EXPECT_EQ(e.Message(), "bad x");
  }
}

// A host-side object answering for script objects that derive from TestHost.HostBehaviour.
struct BehaviourAdaptor {
  // Held by reference: the runtime must still exist whenever Update is called.
  ScriptRuntime& runtime;
  ScriptObject instance;
  // Looked up once, when the adaptor is made. The initializer reads instance, so instance must
  // stay declared before it. Update() uses the result unchecked, which requires a class that has
  // or inherits an Update without parameters.
  std::optional<ScriptMethod> update = instance.Type().FindMethod("Update", 0);
  void Update() { runtime.Invoke(*update, instance, {}); }
};

TEST_F(ScriptRuntimeTest, CrossBindingAdapterMakesTheHostObject) {
  // Registered for the base class, the adapter serves the classes derived from it: OnlyUpdate and
  // Sub both get an adaptor, while Plain, which does not derive from it, gets none.
  runtime.RegisterCrossBindingAdapter<BehaviourAdaptor>(
      "TestHost.HostBehaviour", [](ScriptRuntime& rt, const ScriptObject& object) {
        return std::make_shared<BehaviourAdaptor>(BehaviourAdaptor{rt, object});
      });
  ScriptObject object = runtime.CreateInstance("HotFix.OnlyUpdate");
  std::shared_ptr<BehaviourAdaptor> adaptor = object.HostObject<BehaviourAdaptor>();
  ASSERT_TRUE(adaptor);
  EXPECT_TRUE(adaptor->instance.SameAs(object));
  EXPECT_FALSE(adaptor->instance.HasHostObject());  // no cycle between the two
  adaptor->Update();
  adaptor->Update();
  EXPECT_EQ(Call(object, "Updates").Get<std::int32_t>(), 2);
  EXPECT_TRUE(runtime.CreateInstance("HotFix.Sub").HostObject<BehaviourAdaptor>());
  // The type asked for must be the one the adapter made. Any other gives null, even though the
  // object has a host object.
  EXPECT_FALSE(object.HostObject<int>());
  EXPECT_FALSE(runtime.CreateInstance("HotFix.Plain").HasHostObject());
}

TEST_F(ScriptRuntimeTest, EnumeratorAdapterStepsAScriptRoutine) {
  ScriptEnumerator::RegisterAdapter(runtime);
  // The routine was returned by a script method and not made through CreateInstance, so Adapt is
  // asked for its host side.
  ScriptObject routine = runtime.Adapt(CallStatic("HotFix.Routines", "Steps", {}).Get<ScriptObject>());
  std::shared_ptr<ScriptEnumerator> steps = routine.HostObject<ScriptEnumerator>();
  ASSERT_TRUE(steps);
  std::vector<ScriptValue> yielded;
  while (steps->MoveNext()) yielded.push_back(steps->Current());
  // The last yielded value is null and still counts as a step. Only MoveNext returning false ends
  // the routine, so a loop must not stop at an empty Current.
  EXPECT_EQ(yielded, (std::vector<ScriptValue>{ScriptValue(1), ScriptValue("two"), ScriptValue()}));
}

TEST(ScriptRuntimeLifetimeTest, FreshDomainsInSequenceAndSideBySide) {
  // Declared outside the loop so that it outlives the runtime it came from, in both rounds.
  ScriptObject survivor;
  for (int round = 0; round < 2; ++round) {
    ScriptRuntime runtime;
    runtime.LoadAssembly(Image("TestHost.dll"));
    runtime.LoadAssembly(Image("TestHotFix.dll"));
    ScriptObject counter = runtime.CreateInstance("HotFix.Counter");
    ScriptMethod loop = *counter.Type().FindMethod("Loop", 1);
    // A fresh domain: the count starts from zero again.
    EXPECT_EQ(runtime.Invoke(loop, counter, {ScriptValue(3)}), ScriptValue(3));
    survivor = counter;
  }
  EXPECT_TRUE(survivor.IsNull());  // its domain is gone; the handle is still freed safely
  EXPECT_EQ(survivor.ToString(), "");

  ScriptRuntime a;
  ScriptRuntime b;
  for (ScriptRuntime* r : {&a, &b}) {
    r->LoadAssembly(Image("TestHost.dll"));
    r->LoadAssembly(Image("TestHotFix.dll"));
  }
  ScriptObject inA = a.CreateInstance("HotFix.Counter");
  ScriptObject inB = b.CreateInstance("HotFix.Counter");
  // Types, methods and objects belong to one runtime, so each call takes its method from the
  // object's own type.
  EXPECT_EQ(a.Invoke(*inA.Type().FindMethod("Loop", 1), inA, {ScriptValue(2)}), ScriptValue(2));
  EXPECT_EQ(b.Invoke(*inB.Type().FindMethod("Loop", 1), inB, {ScriptValue(5)}), ScriptValue(5));
  EXPECT_NE(inA.Type(), inB.Type());  // same name, separate classes

  // Each call runs in its runtime's domain, however calls into the two alternate: a call leaves the
  // thread where it found it, and the next call does not trust a memory of it that went stale.
  const ScriptMethod idInA = *inA.Type().FindMethod("DomainId", 0);
  const ScriptMethod idInB = *inB.Type().FindMethod("DomainId", 0);
  const ScriptValue a1 = a.Invoke(idInA, {}, {});
  const ScriptValue b1 = b.Invoke(idInB, {}, {});
  EXPECT_NE(a1, b1);
  // The calls run in the order a, b, a, b, a. Every call after the first follows one into the
  // other domain, so a thread left in the wrong domain would return the other runtime's id.
  EXPECT_EQ(a.Invoke(idInA, {}, {}), a1);
  EXPECT_EQ(b.Invoke(idInB, {}, {}), b1);
  EXPECT_EQ(a.Invoke(idInA, {}, {}), a1);
}

TEST(ScriptRuntimeLoadTest, RejectsImagesThatAreNotAssemblies) {
  const Bytes& real = Image("TestHotFix.dll");
  Bytes garbage(4096);
  // A fixed formula keeps the bytes the same in every run. They start 7, 138, 13, so this image
  // lacks even the "MZ" that opens the one before it.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
  // Four ways to be wrong: no bytes, a signature with nothing after it, bytes with no structure,
  // and a real assembly cut off after 300 bytes.
  const Bytes images[] = {Bytes{}, Bytes{'M', 'Z'}, garbage, Bytes(real.begin(), real.begin() + 300)};
  ScriptRuntime runtime;
  for (const Bytes& image : images) {
    try {
      runtime.LoadAssembly(image);
      FAIL() << "loaded " << image.size() << " bytes";
    } catch (const ScriptError& e) {
      // rfind with position 0 can match only at the start, so this checks that the message begins
      // with the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("Cannot load a script assembly: ", 0), 0u) << e.what();
    }
  }
  // Still usable after the refusals.
  runtime.LoadAssembly(Image("TestHost.dll"));
  EXPECT_TRUE(runtime.FindType("TestHost.HostBehaviour"));
}

TEST(ScriptRuntimeServiceTest, DebugServiceStaysOffWithoutTheSetting) {
  ScriptRuntime runtime;
  EXPECT_FALSE(ScriptRuntime::EnableDebugAgent(56000));  // too late: the JIT runs
  // A developer may have the setting on in the environment; the service may then start, so the
  // expectations hold only without it.
  if (std::getenv("QUORVEL_SCRIPT_DEBUG") == nullptr) {
    EXPECT_FALSE(runtime.StartDebugService(56000));
    EXPECT_FALSE(runtime.DebugServiceStarted());
  }
  // Stopping is allowed even when the service was not started.
  runtime.StopDebugService();
  EXPECT_FALSE(runtime.DebugServiceStarted());
}

TEST(ScriptRuntimeServiceTest, ForeignThreadAttachesForItsCall) {
  ScriptRuntime runtime;
  runtime.LoadAssembly(Image("TestHost.dll"));
  runtime.LoadAssembly(Image("TestHotFix.dll"));
  ScriptObject counter = runtime.CreateInstance("HotFix.Counter");
  ScriptMethod loop = *counter.Type().FindMethod("Loop", 1);
  // Attached() is false when the thread was already known to the runtime and nothing had to be
  // attached.
  EXPECT_FALSE(ScriptThreadAttachment().Attached());  // the main thread is known
  bool attached = false;
  ScriptValue result;
  // The attachment is declared first so that it lasts through the call. The thread writes to
  // locals of the test by reference; join() comes before they are read, so they need no lock.
  std::thread([&] {
    ScriptThreadAttachment attachment;
    attached = attachment.Attached();
    result = runtime.Invoke(loop, counter, {ScriptValue(4)});
  }).join();
  EXPECT_TRUE(attached);
  EXPECT_EQ(result, ScriptValue(4));
}

}  // namespace
}  // namespace quorvel
