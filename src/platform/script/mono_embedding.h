// The embedded Mono runtime as the script classes use it: the one JIT of the process, the domain
// switch, strings and value conversion, invocation and exceptions. Private to platform/script: the
// only header that includes Mono's.
//
//   MonoDomain* root = script_detail::RootDomain();            // starts the JIT on first use
//   script_detail::DomainScope scope(domain);
//   ScriptValue result = script_detail::InvokeManaged(domain, method, target, args);
#pragma once

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/threads.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/script_error.h"
#include "platform/script/script_value.h"

namespace quorvel::script_detail {

// What a call through a method's unmanaged thunk needs of it, read once: each Mono API call costs a
// thread-state check.
struct FastMethod {
  bool eligible{false};  // integer-class parameters and result only: callable through a thunk
  bool instance{false};
  bool isVirtual{false};
  std::vector<int> params{};
  std::vector<MonoType*> paramTypes{};
  int result{0};
  void* thunk{nullptr};  // of the method itself
  MonoClass* lastClass{nullptr};  // one-entry cache of the virtual override for the last class
  void* lastThunk{nullptr};
};
FastMethod DescribeForThunk(MonoMethod* method);
// Calls `method` on `self` (of class `klass`; null for a static method) through its thunk when the
// arguments fit the thunk's registers; nullopt when they do not, and the caller takes
// InvokeManaged. ScriptError for a managed exception.
std::optional<ScriptValue> InvokeThroughThunk(MonoDomain* domain, FastMethod& info, MonoMethod* method, MonoObject* self,
                                              MonoClass* klass, std::span<const ScriptValue> args);

// Debug agent port chosen before the JIT starts (setting or QUORVEL_SCRIPT_DEBUG), if any.
std::optional<std::uint16_t>& DebugAgentPort();
// True once the JIT is up; the agent setting is fixed from then on.
bool JitStarted();
// Set before the JIT starts: no method is inlined, so stack traces keep every frame.
bool& KeepEveryFrame();
// The root domain; starts the JIT on first call.
MonoDomain* RootDomain();

// Makes `domain` current for the scope and restores the previous one. An outermost scope on a host
// thread that is already in `domain` does not ask the runtime.
class DomainScope {
 public:
  explicit DomainScope(MonoDomain* domain);
  ~DomainScope();
  DomainScope(const DomainScope&) = delete;
  DomainScope& operator=(const DomainScope&) = delete;

 private:
  MonoDomain* m_domain;
  MonoDomain* m_previous{nullptr};
  std::uint64_t m_changes;
};

// Every change of a thread's domain outside DomainScope goes through here, so the scopes' memory of
// it stays true.
void SetDomain(MonoDomain* domain);
// Whether this thread is one the host started and attached (the runtime's own, attached ones): only
// there do scopes remember the domain.
void SetHostThread(bool host);

inline MonoObject* ToMono(ScriptRef ref) { return reinterpret_cast<MonoObject*>(ref); }
inline ScriptRef FromMono(MonoObject* object) { return reinterpret_cast<ScriptRef>(object); }

std::string Utf16ToUtf8(const char16_t* text, std::size_t length);
MonoString* NewString(MonoDomain* domain, std::string_view utf8);
std::string StringToUtf8(MonoString* text);

// "Namespace.Outer/Inner".
std::string ClassFullName(MonoClass* klass);
// "System.Boolean(System.Int32, System.String)" for a delegate's Invoke signature.
std::string ShapeOf(MonoMethodSignature* signature);

// A managed object (boxed value, string, byte[], anything else) as a host value.
ScriptValue ValueFromObject(MonoObject* object);
// A host value as a managed object of the given static type (boxing primitives for object).
MonoObject* ObjectFromValue(MonoDomain* domain, const ScriptValue& value, MonoType* type);

// Calls `method` on `target` (null for static), dispatching virtually on the target's class.
ScriptValue InvokeManaged(MonoDomain* domain, MonoMethod* method, MonoObject* target,
                          std::span<const ScriptValue> args);
// Classes whose frames stack traces leave out ("Namespace.Class"), see ScriptRuntime::HideFramesOf.
std::vector<std::string>& HiddenFrameClasses();
// A thrown managed exception as a ScriptError with its type, message and stack trace.
ScriptError ErrorFromException(MonoObject* exception);
// A managed exception object for a host failure, of the named corlib type when it exists.
MonoException* ExceptionFromHost(std::string_view typeName, const std::string& message);

}  // namespace quorvel::script_detail
