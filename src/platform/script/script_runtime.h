// ScriptRuntime: runs managed (CLI) assemblies loaded from memory, the hot-fix code among them. Each
// runtime is an application domain of the one Mono JIT of the process: made in the constructor,
// unloaded in the destructor. It keeps the registries that let script code call the host
// (internal calls, redirections, the generated binding table) and hand host code its delegates and
// objects (delegate shapes and converters, cross-binding adapters). Main thread only; see
// ScriptThreadAttachment for other threads.
//
//   ScriptRuntime runtime;
//   runtime.LoadAssembly(hostApiBytes);  runtime.LoadAssembly(hotFixBytes);
//   ScriptObject app = runtime.CreateInstance("SharedLibary.ClientApp");
//   runtime.Invoke(*app.Type().FindMethod("Update", 0), app, {});
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/script/script_binding_table.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_enumerator.h"
#include "platform/base/script_error.h"
#include "platform/script/script_internal_call.h"
#include "platform/script/script_method.h"
#include "platform/script/script_object.h"
#include "platform/script/script_thread_attachment.h"
#include "platform/script/script_thunk.h"
#include "platform/script/script_type.h"
#include "platform/script/script_value.h"

namespace quorvel {

class ScriptRuntime;

// One redirected call as its handler sees it.
struct ScriptRedirectionCall {
  ScriptRuntime& runtime;
  std::string_view method;            // the name it was registered under
  ScriptValue self;                   // the target of an instance method, null for a static one
  std::span<const ScriptValue> args;  // the C# arguments in order
};
// Returns the redirected method's result (ignored for void). A thrown exception reaches the script
// caller as a managed exception.
using ScriptRedirection = std::function<ScriptValue(const ScriptRedirectionCall&)>;

class ScriptRuntime {
 public:
  // Turns Mono's soft debugger agent on for the process, listening on 127.0.0.1:port. Only before
  // the first runtime is made (false afterwards). QUORVEL_SCRIPT_DEBUG=1 in the environment does the
  // same (port from QUORVEL_SCRIPT_DEBUG_PORT, else 56000).
  static bool EnableDebugAgent(std::uint16_t port);
  // Turns inlining off for the process, so every managed frame shows in stack traces (a small
  // method that throws would otherwise leave no frame of its own). Only before the first runtime is
  // made (false afterwards); for development builds, where a trace matters more than speed.
  static bool KeepEveryFrame();

  explicit ScriptRuntime(std::string_view name = "quorvel-script");
  ~ScriptRuntime();
  ScriptRuntime(const ScriptRuntime&) = delete;
  ScriptRuntime& operator=(const ScriptRuntime&) = delete;

  // The runtime whose domain is current on this thread: inside an internal call or a redirection,
  // the calling runtime; null on a thread that no runtime has run on.
  [[nodiscard]] static ScriptRuntime* Current();

  // Loads an assembly image from memory; it is never written to disk. `symbols` is the .mdb that
  // mcs -debug writes, for source lines in stack traces. An assembly may reference one loaded
  // earlier into this runtime by name. ScriptError on an empty or malformed image, or a second
  // assembly of a name already loaded.
  void LoadAssembly(ByteSpan image, ByteSpan symbols = {});
  void LoadAssembly(const Bytes& image) { LoadAssembly(ByteSpan(image)); }

  // A class by full name ("Namespace.Name", nested "Namespace.Outer/Inner" or "Outer+Inner") in the
  // loaded assemblies, then in the core library.
  [[nodiscard]] std::optional<ScriptType> FindType(std::string_view fullName) const;

  // A new object, constructed with the constructor taking args.size() parameters. When its class
  // derives from the base of a registered cross-binding adapter, the result carries the adapter's
  // host-side object. ScriptError for an unknown or abstract class, a missing constructor, or a
  // throwing one.
  ScriptObject CreateInstance(const ScriptType& type, std::span<const ScriptValue> args = {});
  ScriptObject CreateInstance(std::string_view fullName, std::span<const ScriptValue> args = {});
  ScriptObject CreateInstance(std::string_view fullName, std::initializer_list<ScriptValue> args) {
    return CreateInstance(fullName, std::span<const ScriptValue>(args.begin(), args.size()));
  }

  // Calls `method` on `target` (a null ScriptObject for static methods); a virtual method runs the
  // override of the target's own class. A managed exception comes back as ScriptError with its type,
  // message and script stack trace.
  ScriptValue Invoke(const ScriptMethod& method, const ScriptObject& target, std::span<const ScriptValue> args);
  ScriptValue Invoke(const ScriptMethod& method, const ScriptObject& target, std::initializer_list<ScriptValue> args) {
    return Invoke(method, target, std::span<const ScriptValue>(args.begin(), args.size()));
  }

  // `method` (static; integer-kind parameters, at most 4, and an integer-kind or void result) as a
  // thunk for calls made many times per frame. ScriptError when the method does not fit.
  [[nodiscard]] ScriptThunk Thunk(const ScriptMethod& method);
  // A managed exception object as the ScriptError a throwing call would have raised.
  [[nodiscard]] ScriptError ErrorOf(const ScriptObject& exception) const;
  // Stack traces of every runtime of the process leave out frames of methods of this class (host
  // forwarders that say nothing to a script author), as they leave out the runtime's own wrappers.
  static void HideFramesOf(std::string classFullName);

  // Raw references of internal calls to and from host values.
  [[nodiscard]] ScriptValue ToValue(ScriptRef object) const;
  [[nodiscard]] ScriptRef ToRef(const ScriptValue& value) const;
  [[nodiscard]] static std::string StringOf(ScriptRef text);

  // Binds an internal call; the first registration of a name in this runtime wins (also over a
  // redirection of it registered later, and the other way round). False when the name was taken.
  bool RegisterInternalCall(const ScriptInternalCall& call);
  // Binds each row; returns how many were new.
  std::size_t RegisterInternalCalls(std::span<const ScriptInternalCall> calls);
  // Routes script calls of an internal-call method of a loaded assembly ("Namespace.Class::Method",
  // optionally with its C# parameter list) to `handler`. First registration wins: false, and the
  // handler dropped, when the name was taken. Parameters and result must be of integer kinds
  // (bool, integers, enums) or references. ScriptError for a method that does not exist or is not an
  // internal call.
  bool RegisterRedirection(std::string_view methodFullName, ScriptRedirection handler);
  [[nodiscard]] bool IsRegistered(std::string_view name) const;
  // Creates the binding table registered under `fullName` and runs its Initialize on this runtime;
  // ScriptError when no such table exists.
  void RunBindingTable(std::string_view fullName);

  // Registers a delegate shape that script delegates may have to cross into the host (see
  // ScriptDelegate::ActionShape / FunctionShape). Registering one twice adds an equal entry.
  void RegisterDelegateShape(std::string shape);
  [[nodiscard]] bool HasDelegateShape(std::string_view shape) const;
  // The generic host action or function of a managed delegate. ScriptError naming the shape when it
  // is not registered, or when the object is not a delegate.
  [[nodiscard]] ScriptDelegate ToDelegate(const ScriptObject& managedDelegate) const;
  // Registers how to turn a ScriptDelegate of `wrappedShape` into the host callback type `Callback`;
  // a later converter for the same type replaces it. A delegate of another shape converts, but the
  // callback fails with an invalid-cast ScriptError when called.
  template <class Callback>
  void RegisterDelegateConverter(std::string wrappedShape, std::function<Callback(ScriptDelegate)> conversion) {
    AddConverter(typeid(Callback), std::move(wrappedShape),
                 [conversion = std::move(conversion)](ScriptDelegate d) { return std::any(conversion(std::move(d))); });
  }
  // A managed delegate as host callback `Callback` through its converter (ScriptDelegate itself
  // needs none). ScriptError when the shape or the converter is missing.
  template <class Callback>
  [[nodiscard]] Callback ConvertDelegate(const ScriptObject& managedDelegate) const {
    if constexpr (std::is_same_v<Callback, ScriptDelegate>) {
      return ToDelegate(managedDelegate);
    } else {
      return std::any_cast<Callback>(ApplyConverter(typeid(Callback), managedDelegate));
    }
  }

  // Registers a cross-binding adapter: objects whose class derives from (or implements)
  // `baseTypeFullName` get a host-side object made by `factory`. Earlier registrations are tried first.
  template <class Host>
  void RegisterCrossBindingAdapter(std::string baseTypeFullName,
                                   std::function<std::shared_ptr<Host>(ScriptRuntime&, const ScriptObject&)> factory) {
    AddAdapter(std::move(baseTypeFullName), typeid(Host),
               [factory = std::move(factory)](ScriptRuntime& runtime, const ScriptObject& object) {
                 return std::shared_ptr<void>(factory(runtime, object));
               });
  }
  // `object` with the host-side object of the first matching adapter attached (unchanged when none
  // matches), for objects that reach the host other than through CreateInstance.
  [[nodiscard]] ScriptObject Adapt(const ScriptObject& object);

  // The script call stack of the current call, innermost first, one "  at ..." line per frame; empty
  // outside script code.
  [[nodiscard]] std::string StackTraceText() const;
  // A full garbage collection.
  void CollectGarbage();

  // The remote debug service. Mono's agent listens from JIT start when EnableDebugAgent or the
  // environment asked for it; Start reports whether it serves `port` and marks the service started,
  // and does nothing when the agent is off. What Mono allows: the agent cannot be started after the
  // JIT, nor stopped or unbound once running, so Stop only marks the service stopped and a connected
  // debugger stays attached until the process ends; a port already taken at JIT start makes the
  // agent silently absent, which Start cannot see.
  bool StartDebugService(std::uint16_t port);
  void StopDebugService();
  [[nodiscard]] bool DebugServiceStarted() const;

  // Opaque state; named here only so the runtime's internal-call trampolines can reach it.
  struct Impl;

 private:
  using ErasedConversion = std::function<std::any(ScriptDelegate)>;
  using ErasedFactory = std::function<std::shared_ptr<void>(ScriptRuntime&, const ScriptObject&)>;
  void AddConverter(const std::type_info& type, std::string wrappedShape, ErasedConversion conversion);
  [[nodiscard]] std::any ApplyConverter(const std::type_info& type, const ScriptObject& managedDelegate) const;
  void AddAdapter(std::string baseTypeFullName, const std::type_info& hostType, ErasedFactory factory);

  std::unique_ptr<Impl> m_impl;
};

}  // namespace quorvel
