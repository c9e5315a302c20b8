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

// Asking the runtime for the thread's domain costs a thread-state transition, as much again as the
// call it guards. So a host thread remembers the domain it was left in outside every scope. Only
// there is the memory trusted: with no scope open on a host thread no managed frame is below us, so
// nothing but the host can have moved the thread (threads that managed code started always ask).
struct DomainMemory {
  bool hostThread{false};
  int depth{0};                 // scopes open on this thread
  std::uint64_t changes{0};     // domain changes made through the host inside scopes
  MonoDomain* known{nullptr};   // null: ask
};
// Constant-initialised, so other files reach it without a call.
extern constinit __attribute__((tls_model("initial-exec"))) thread_local DomainMemory t_domain;

// Makes `domain` current for the scope and restores the previous one. An outermost scope on a host
// thread that is already in `domain` does not ask the runtime; that case is inline, since every
// crossing opens a scope.
class DomainScope {
 public:
  explicit DomainScope(MonoDomain* domain) : m_domain(domain), m_changes(t_domain.changes) {
    const bool remembered = t_domain.depth == 0 && t_domain.known == domain && domain != nullptr;
    ++t_domain.depth;
    if (!remembered) Enter();
  }
  ~DomainScope() {
    // Outermost, nothing moved: the memory stays as it is.
    if (m_previous == nullptr && t_domain.depth == 1 && t_domain.changes == m_changes && t_domain.known == m_domain) {
      t_domain.depth = 0;
      return;
    }
    Leave();
  }
  DomainScope(const DomainScope&) = delete;
  DomainScope& operator=(const DomainScope&) = delete;

 private:
  void Enter();
  void Leave();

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
