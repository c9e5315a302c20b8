#include "platform/script/script_runtime.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/script/assembly_check.h"
#include "platform/script/mono_embedding.h"

namespace quorvel {

using script_detail::DomainScope;
using script_detail::FromMono;
using script_detail::ToMono;

namespace {

// Redirected internal calls share a pool of trampolines: an internal call carries no context, so
// each redirected name gets a slot of its own, process-wide (Mono's internal-call table is), and the
// slot's trampoline finds the handler of the runtime whose domain is current.
constexpr std::size_t kRedirectionSlots = 48;
using Trampoline = std::intptr_t (*)(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                                     std::intptr_t);
constexpr std::size_t kTrampolineArgs = 6;

std::intptr_t Dispatch(std::size_t slot, const std::array<std::intptr_t, kTrampolineArgs>& raw) noexcept;

template <std::size_t Slot>
std::intptr_t RedirectionTrampoline(std::intptr_t a0, std::intptr_t a1, std::intptr_t a2, std::intptr_t a3,
                                    std::intptr_t a4, std::intptr_t a5) {
  return Dispatch(Slot, {a0, a1, a2, a3, a4, a5});
}

template <std::size_t... Slots>
constexpr std::array<Trampoline, sizeof...(Slots)> MakeTrampolines(std::index_sequence<Slots...>) {
  return {&RedirectionTrampoline<Slots>...};
}
constexpr auto kTrampolines = MakeTrampolines(std::make_index_sequence<kRedirectionSlots>{});

struct SlotTable {
  std::map<std::string, std::size_t, std::less<>> byName{};
  std::vector<std::string> names{};
};
SlotTable& Slots() {
  static SlotTable table;
  return table;
}

std::uint64_t g_imageCounter = 0;

// Mono's internal-call table is process-wide; an entry replaced by an equal one still costs an
// allocation, so each (name, function) pair is handed over once.
void InstallInternalCall(const std::string& name, const void* function) {
  static std::map<std::string, const void*, std::less<>> installed;
  auto [it, added] = installed.try_emplace(name, function);
  if (!added && it->second == function) return;
  it->second = function;
  mono_add_internal_call(name.c_str(), function);
}

bool IsIntegerCode(int code) {
  switch (code) {
    case MONO_TYPE_BOOLEAN: case MONO_TYPE_CHAR: case MONO_TYPE_I1: case MONO_TYPE_U1: case MONO_TYPE_I2:
    case MONO_TYPE_U2: case MONO_TYPE_I4: case MONO_TYPE_U4: case MONO_TYPE_I8: case MONO_TYPE_U8:
    case MONO_TYPE_I: case MONO_TYPE_U: return true;
    default: return false;
  }
}

// Type code of a parameter as it travels in an integer register: its primitive code, or
// MONO_TYPE_OBJECT for any reference; -1 when it does not fit (floating point, structs, by-ref).
int RegisterCode(MonoType* type) {
  if (mono_type_is_byref(type)) return -1;
  int code = mono_type_get_type(type);
  if (code == MONO_TYPE_VOID) return code;
  MonoClass* klass = mono_class_from_mono_type(type);
  if (mono_class_is_enum(klass)) code = mono_type_get_type(mono_class_enum_basetype(klass));
  if (IsIntegerCode(code)) return code;
  if (!mono_class_is_valuetype(klass)) return MONO_TYPE_OBJECT;
  return -1;
}

ScriptValue FromRegister(int code, std::intptr_t raw) {
  switch (code) {
    case MONO_TYPE_BOOLEAN: return (raw & 0xFF) != 0;
    case MONO_TYPE_I1: return static_cast<std::int32_t>(static_cast<std::int8_t>(raw));
    case MONO_TYPE_U1: return static_cast<std::int32_t>(static_cast<std::uint8_t>(raw));
    case MONO_TYPE_I2: return static_cast<std::int32_t>(static_cast<std::int16_t>(raw));
    case MONO_TYPE_U2:
    case MONO_TYPE_CHAR: return static_cast<std::int32_t>(static_cast<std::uint16_t>(raw));
    case MONO_TYPE_I4: return static_cast<std::int32_t>(raw);
    case MONO_TYPE_U4: return static_cast<std::int64_t>(static_cast<std::uint32_t>(raw));
    case MONO_TYPE_OBJECT: return script_detail::ValueFromObject(reinterpret_cast<MonoObject*>(raw));
    default: return static_cast<std::int64_t>(raw);
  }
}

std::string Demangle(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name != nullptr ? name : type.name();
  std::free(name);
  return result;
}

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace

struct ScriptRuntime::Impl {
  // One registered internal-call name.
  struct Call {
    std::string name{};
    ScriptNativeFunction direct{nullptr};  // a binding; null for a redirection
    ScriptRedirection handler{};
    bool instance{false};
    std::vector<int> params{};  // register codes
    int result{MONO_TYPE_VOID};
    MonoType* resultType{nullptr};
  };
  struct Converter {
    std::string shape{};
    ErasedConversion conversion{};
  };
  struct Adapter {
    std::string baseName{};
    const std::type_info* hostType{nullptr};
    ErasedFactory factory{};
  };

  ScriptRuntime* self{nullptr};
  MonoDomain* domain{nullptr};
  std::uint64_t serial{0};  // unique per runtime of the process, for caches held by callers
  std::vector<MonoAssembly*> assemblies{};
  std::vector<Bytes> symbols{};
  std::map<std::string, Call, std::less<>> calls{};
  std::array<Call*, kRedirectionSlots> bySlot{};
  std::vector<std::string> shapes{};
  std::unordered_map<std::type_index, Converter> converters{};
  std::vector<Adapter> adapters{};
  std::unordered_map<MonoMethod*, script_detail::FastMethod> fastMethods{};
  bool debugStarted{false};

  [[nodiscard]] bool Claimed(std::string_view name) const {
    if (calls.contains(name)) return true;
    std::size_t paren = name.find('(');
    return paren != std::string_view::npos && calls.contains(name.substr(0, paren));
  }
};

namespace {

std::vector<ScriptRuntime::Impl*>& LiveRuntimes() {
  static std::vector<ScriptRuntime::Impl*> live;
  return live;
}

ScriptRuntime::Impl* ImplOf(MonoDomain* domain) {
  if (domain == nullptr) return nullptr;
  for (ScriptRuntime::Impl* impl : LiveRuntimes()) {
    if (impl->domain == domain) return impl;
  }
  return nullptr;
}

// References between assemblies loaded from memory resolve to the ones this runtime already holds.
MonoAssembly* PreloadFromRuntime(MonoAssemblyName* name, char**, void*) {
  ScriptRuntime::Impl* impl = ImplOf(mono_domain_get());
  if (impl == nullptr) return nullptr;
  const char* wanted = mono_assembly_name_get_name(name);
  for (MonoAssembly* assembly : impl->assemblies) {
    if (std::strcmp(mono_assembly_name_get_name(mono_assembly_get_name(assembly)), wanted) == 0) return assembly;
  }
  return nullptr;
}

void SetPending(std::string_view typeName, const std::string& message) {
  mono_runtime_set_pending_exception(script_detail::ExceptionFromHost(typeName, message), 1);
}

std::intptr_t Dispatch(std::size_t slot, const std::array<std::intptr_t, kTrampolineArgs>& raw) noexcept {
  MonoDomain* domain = mono_domain_get();
  ScriptRuntime::Impl* impl = ImplOf(domain);
  ScriptRuntime::Impl::Call* call = impl != nullptr ? impl->bySlot[slot] : nullptr;
  if (call == nullptr) {
    SetPending("System.MissingMethodException", "No host operation is registered for " + Slots().names[slot]);
    return 0;
  }
  if (call->direct != nullptr) {
    // A binding under a name that another runtime redirected: the slot only admits integer-class
    // parameters, so forwarding the registers unchanged is the binding's own calling convention.
    auto direct = reinterpret_cast<Trampoline>(call->direct);
    return direct(raw[0], raw[1], raw[2], raw[3], raw[4], raw[5]);
  }
  try {
    std::size_t next = 0;
    ScriptValue self;
    if (call->instance) self = FromRegister(MONO_TYPE_OBJECT, raw[next++]);
    std::array<ScriptValue, kTrampolineArgs> args;
    for (std::size_t i = 0; i < call->params.size(); ++i) args[i] = FromRegister(call->params[i], raw[next++]);
    ScriptValue result = call->handler(
        ScriptRedirectionCall{*impl->self, call->name, std::move(self), std::span(args.data(), call->params.size())});
    switch (call->result) {
      case MONO_TYPE_VOID: return 0;
      case MONO_TYPE_BOOLEAN: return result.Get<bool>() ? 1 : 0;
      case MONO_TYPE_OBJECT:
        return reinterpret_cast<std::intptr_t>(script_detail::ObjectFromValue(domain, result, call->resultType));
      default:
        return result.Is<std::int32_t>() ? result.Get<std::int32_t>()
                                          : static_cast<std::intptr_t>(result.Get<std::int64_t>());
    }
  } catch (...) {
    script_detail::SetPendingFromCurrentException();
    return 0;
  }
}

}  // namespace

bool ScriptRuntime::EnableDebugAgent(std::uint16_t port) {
  if (script_detail::JitStarted()) return false;
  script_detail::DebugAgentPort() = port;
  return true;
}

bool ScriptRuntime::KeepEveryFrame() {
  if (script_detail::JitStarted()) return false;
  script_detail::KeepEveryFrame() = true;
  return true;
}

ScriptRuntime::ScriptRuntime(std::string_view name) : m_impl(std::make_unique<Impl>()) {
  MonoDomain* root = script_detail::RootDomain();
  static bool hooked = [] {
    mono_install_assembly_preload_hook(&PreloadFromRuntime, nullptr);
    return true;
  }();
  (void)hooked;
  MonoDomain* previous = mono_domain_get();
  script_detail::SetDomain(root);
  std::string friendly(name);
  static std::uint64_t serials = 0;
  m_impl->self = this;
  m_impl->serial = ++serials;
  m_impl->domain = mono_domain_create_appdomain(friendly.data(), nullptr);
  if (m_impl->domain == nullptr) throw ScriptError("Cannot create the script application domain " + friendly);
  LiveRuntimes().push_back(m_impl.get());
  // The runtime in use stays the thread's current domain, so calls need not switch domains; made
  // from inside another runtime's call, that call's domain comes back.
  script_detail::SetDomain(previous != nullptr && previous != root ? previous : m_impl->domain);
}

ScriptRuntime::~ScriptRuntime() {
  // Handlers and adapters may hold script objects; let go of them while the domain still exists.
  m_impl->calls.clear();
  m_impl->bySlot.fill(nullptr);
  m_impl->converters.clear();
  m_impl->adapters.clear();
  MonoDomain* current = mono_domain_get();
  script_detail::SetDomain(script_detail::RootDomain());
  mono_domain_unload(m_impl->domain);
  if (current != nullptr && current != m_impl->domain) script_detail::SetDomain(current);
  std::erase(LiveRuntimes(), m_impl.get());
}

ScriptRuntime* ScriptRuntime::Current() {
  Impl* impl = ImplOf(mono_domain_get());
  return impl != nullptr ? impl->self : nullptr;
}

void ScriptRuntime::LoadAssembly(ByteSpan image, ByteSpan symbols) {
  if (image.empty()) throw ScriptError("Cannot load a script assembly: the image is empty");
  if (auto problem = AssemblyCheck::FindProblem(image)) throw ScriptError("Cannot load a script assembly: " + *problem);
  DomainScope scope(m_impl->domain);
  // Mono caches images by name across domains: a name reused while another domain holds it returns
  // the stale image. Every load gets a name of its own.
  std::string name = "quorvel-image-" + std::to_string(++g_imageCounter) + ".dll";
  MonoImageOpenStatus status = MONO_IMAGE_OK;
  MonoImage* loaded = mono_image_open_from_data_with_name(
      const_cast<char*>(reinterpret_cast<const char*>(image.data())), static_cast<std::uint32_t>(image.size()), 1,
      &status, 0, name.c_str());
  if (loaded == nullptr || status != MONO_IMAGE_OK) {
    throw ScriptError(std::string("Cannot load a script assembly: ") + mono_image_strerror(status));
  }
  const char* imageName = mono_image_get_name(loaded);
  const std::string assemblyName = imageName != nullptr ? imageName : "";
  for (MonoAssembly* other : m_impl->assemblies) {
    if (assemblyName == mono_assembly_name_get_name(mono_assembly_get_name(other))) {
      mono_image_close(loaded);
      throw ScriptError("Cannot load a script assembly: " + assemblyName + " is already loaded");
    }
  }
  if (!symbols.empty()) {
    // Before the assembly loads: its load hook would register the image without symbols.
    Bytes& kept = m_impl->symbols.emplace_back(symbols.begin(), symbols.end());
    mono_debug_open_image_from_memory(loaded, kept.data(), static_cast<int>(kept.size()));
  }
  MonoAssembly* assembly = mono_assembly_load_from_full(loaded, name.c_str(), &status, 0);
  if (assembly == nullptr) {
    mono_image_close(loaded);
    throw ScriptError(std::string("Cannot load a script assembly: ") + mono_image_strerror(status));
  }
  // The assembly holds its own reference; without this the image leaks.
  mono_image_close(loaded);
  m_impl->assemblies.push_back(assembly);
}

std::optional<ScriptType> ScriptRuntime::FindType(std::string_view fullName) const {
  std::string top(fullName.substr(0, fullName.find_first_of("/+")));
  std::vector<std::string> nested;
  for (std::size_t at = top.size(); at < fullName.size();) {
    std::size_t end = fullName.find_first_of("/+", at + 1);
    if (end == std::string_view::npos) end = fullName.size();
    nested.emplace_back(fullName.substr(at + 1, end - at - 1));
    at = end;
  }
  std::size_t dot = top.rfind('.');
  std::string space = dot == std::string::npos ? "" : top.substr(0, dot);
  std::string name = dot == std::string::npos ? top : top.substr(dot + 1);

  DomainScope scope(m_impl->domain);
  std::vector<MonoImage*> images;
  for (MonoAssembly* assembly : m_impl->assemblies) images.push_back(mono_assembly_get_image(assembly));
  images.push_back(mono_get_corlib());
  for (MonoImage* image : images) {
    MonoClass* klass = mono_class_from_name(image, space.c_str(), name.c_str());
    for (std::size_t i = 0; klass != nullptr && i < nested.size(); ++i) {
      void* iter = nullptr;
      MonoClass* inner = nullptr;
      while ((inner = mono_class_get_nested_types(klass, &iter)) != nullptr) {
        if (nested[i] == mono_class_get_name(inner)) break;
      }
      klass = inner;
    }
    if (klass != nullptr) return ScriptType(klass, m_impl->domain);
  }
  return std::nullopt;
}

ScriptObject ScriptRuntime::CreateInstance(std::string_view fullName, std::span<const ScriptValue> args) {
  std::optional<ScriptType> type = FindType(fullName);
  if (!type) throw ScriptError("No script class named " + std::string(fullName));
  return CreateInstance(*type, args);
}

ScriptObject ScriptRuntime::CreateInstance(const ScriptType& type, std::span<const ScriptValue> args) {
  if (type.IsAbstract()) throw ScriptError("Cannot create an instance of the abstract class " + type.FullName());
  auto* klass = static_cast<MonoClass*>(type.Handle());
  DomainScope scope(m_impl->domain);
  MonoMethod* constructor = mono_class_get_method_from_name(klass, ".ctor", static_cast<int>(args.size()));
  if (constructor == nullptr && !(args.empty() && mono_class_is_valuetype(klass))) {
    throw ScriptError(type.FullName() + " has no constructor taking " + std::to_string(args.size()) + " arguments");
  }
  MonoObject* raw = mono_object_new(m_impl->domain, klass);
  ScriptObject object(FromMono(raw));
  if (constructor != nullptr) script_detail::InvokeManaged(m_impl->domain, constructor, raw, args);
  return Adapt(object);
}

namespace {

constexpr std::size_t kThunkArgs = 4;

script_detail::FastMethod Describe(MonoMethod* method) {
  script_detail::FastMethod info;
  std::uint32_t implFlags = 0;
  std::uint32_t flags = mono_method_get_flags(method, &implFlags);
  info.instance = (flags & MONO_METHOD_ATTR_STATIC) == 0;
  info.isVirtual = (flags & MONO_METHOD_ATTR_VIRTUAL) != 0;
  MonoMethodSignature* signature = mono_method_signature(method);
  void* iter = nullptr;
  bool fits = !(info.instance && mono_class_is_valuetype(mono_method_get_class(method)));
  while (MonoType* param = mono_signature_get_params(signature, &iter)) {
    int code = RegisterCode(param);
    fits = fits && code >= 0 && code != MONO_TYPE_VOID;
    info.params.push_back(code);
    info.paramTypes.push_back(param);
  }
  info.result = RegisterCode(mono_signature_get_return_type(signature));
  info.eligible = fits && info.result >= 0 && info.params.size() + (info.instance ? 1 : 0) <= kThunkArgs;
  // An abstract (interface) method has no body of its own: only its overrides get thunks.
  if (info.eligible && (flags & MONO_METHOD_ATTR_ABSTRACT) == 0) info.thunk = mono_method_get_unmanaged_thunk(method);
  return info;
}

// A host value in the register a thunk takes it in; false when the kinds do not fit, and the
// general path reports it.
bool ToRegister(MonoDomain* domain, int code, MonoType* type, const ScriptValue& value, std::intptr_t& out) {
  if (code == MONO_TYPE_BOOLEAN) {
    if (!value.Is<bool>()) return false;
    out = value.Get<bool>() ? 1 : 0;
  } else if (code == MONO_TYPE_OBJECT) {
    if (value.Is<float>() || value.Is<double>()) return false;
    try {
      out = reinterpret_cast<std::intptr_t>(script_detail::ObjectFromValue(domain, value, type));
    } catch (const ScriptError&) {
      return false;
    }
  } else if (value.Is<std::int32_t>()) {
    out = value.Get<std::int32_t>();
  } else if (value.Is<std::int64_t>()) {
    out = static_cast<std::intptr_t>(value.Get<std::int64_t>());
  } else {
    return false;
  }
  return true;
}

}  // namespace

namespace script_detail {

FastMethod DescribeForThunk(MonoMethod* method) { return Describe(method); }

std::optional<ScriptValue> InvokeThroughThunk(MonoDomain* domain, FastMethod& info, MonoMethod* method, MonoObject* self,
                                              MonoClass* klass, std::span<const ScriptValue> args) {
  std::array<std::intptr_t, kThunkArgs> raw{};
  bool fast = info.eligible && args.size() == info.params.size() && (info.thunk != nullptr || info.isVirtual);
  std::size_t count = 0;
  if (fast && info.instance) raw[count++] = reinterpret_cast<std::intptr_t>(self);
  for (std::size_t i = 0; fast && i < args.size(); ++i) {
    fast = ToRegister(domain, info.params[i], info.paramTypes[i], args[i], raw[count++]);
  }
  if (!fast) return std::nullopt;

  void* thunk = info.thunk;
  if (info.instance && info.isVirtual) {
    if (klass != info.lastClass) {
      MonoMethod* resolved = mono_object_get_virtual_method(self, method);
      if (resolved == nullptr)
        throw ScriptError(mono_class_get_name(klass) + std::string(" does not implement ") + mono_method_get_name(method));
      info.lastThunk = resolved == method ? info.thunk : mono_method_get_unmanaged_thunk(resolved);
      info.lastClass = klass;
    }
    thunk = info.lastThunk;
  }
  const int resultCode = info.result;
  MonoException* exception = nullptr;
  std::intptr_t result = 0;
  using R = std::intptr_t;
  using E = MonoException**;
  switch (count) {
    case 0: result = reinterpret_cast<R (*)(E)>(thunk)(&exception); break;
    case 1: result = reinterpret_cast<R (*)(R, E)>(thunk)(raw[0], &exception); break;
    case 2: result = reinterpret_cast<R (*)(R, R, E)>(thunk)(raw[0], raw[1], &exception); break;
    case 3: result = reinterpret_cast<R (*)(R, R, R, E)>(thunk)(raw[0], raw[1], raw[2], &exception); break;
    default: result = reinterpret_cast<R (*)(R, R, R, R, E)>(thunk)(raw[0], raw[1], raw[2], raw[3], &exception); break;
  }
  if (exception != nullptr) throw ErrorFromException(reinterpret_cast<MonoObject*>(exception));
  if (resultCode == MONO_TYPE_VOID) return ScriptValue{};
  return FromRegister(resultCode, result);
}

}  // namespace script_detail

ScriptValue ScriptRuntime::Invoke(const ScriptMethod& method, const ScriptObject& target,
                                  std::span<const ScriptValue> args) {
  DomainScope scope(m_impl->domain);
  auto* monoMethod = static_cast<MonoMethod*>(method.Handle());
  MonoObject* self = ToMono(target.Raw());
  if (method.m_cacheOwner != m_impl->serial) {
    auto found = m_impl->fastMethods.find(monoMethod);
    if (found == m_impl->fastMethods.end()) found = m_impl->fastMethods.emplace(monoMethod, Describe(monoMethod)).first;
    method.m_cache = &found->second;  // map nodes stay put
    method.m_cacheOwner = m_impl->serial;
  }
  script_detail::FastMethod& info = *static_cast<script_detail::FastMethod*>(method.m_cache);
  if (self == nullptr && info.instance) {
    throw ScriptError("System.NullReferenceException", "Instance method " + method.FullName() + " called without an object", "");
  }
  // The common case (hooks, comparers, plain calls) goes through a cached native thunk, several
  // times cheaper than mono_runtime_invoke.
  auto* klass = info.instance && info.isVirtual ? static_cast<MonoClass*>(target.ClassHandle()) : nullptr;
  if (std::optional<ScriptValue> result = script_detail::InvokeThroughThunk(m_impl->domain, info, monoMethod, self, klass, args))
    return std::move(*result);
  return script_detail::InvokeManaged(m_impl->domain, monoMethod, self, args);
}

ScriptThunk ScriptRuntime::Thunk(const ScriptMethod& method) {
  auto* monoMethod = static_cast<MonoMethod*>(method.Handle());
  DomainScope scope(m_impl->domain);
  script_detail::FastMethod info = Describe(monoMethod);
  bool integers = info.result != MONO_TYPE_OBJECT;
  for (int code : info.params) integers = integers && code != MONO_TYPE_OBJECT;
  if (info.instance || !info.eligible || !integers || info.thunk == nullptr) {
    throw ScriptError("Cannot call " + method.FullName() + " through a thunk: it must be static, with at most " +
                      std::to_string(kThunkArgs) + " integer parameters and an integer or void result");
  }
  ScriptThunk thunk;
  thunk.m_thunk = info.thunk;
  thunk.m_domain = m_impl->domain;
  thunk.m_arity = static_cast<int>(info.params.size());
  thunk.m_result = info.result;
  return thunk;
}

ScriptError ScriptRuntime::ErrorOf(const ScriptObject& exception) const {
  MonoObject* object = ToMono(exception.Raw());
  if (object == nullptr) return ScriptError("System.NullReferenceException", "No exception object", "");
  DomainScope scope(m_impl->domain);
  return script_detail::ErrorFromException(object);
}

void ScriptRuntime::HideFramesOf(std::string classFullName) {
  std::vector<std::string>& classes = script_detail::HiddenFrameClasses();
  if (std::find(classes.begin(), classes.end(), classFullName) == classes.end()) classes.push_back(std::move(classFullName));
}

ScriptValue ScriptRuntime::ToValue(ScriptRef object) const { return script_detail::ValueFromObject(ToMono(object)); }

ScriptRef ScriptRuntime::ToRef(const ScriptValue& value) const {
  DomainScope scope(m_impl->domain);
  return FromMono(script_detail::ObjectFromValue(m_impl->domain, value, nullptr));
}

std::string ScriptRuntime::StringOf(ScriptRef text) {
  return script_detail::StringToUtf8(reinterpret_cast<MonoString*>(text));
}

namespace {

enum class ExternLookup {
  Found,       // one extern method of that name (and parameter list)
  NoClass,     // the class is not among the loaded assemblies, or the name has no "::"
  NoMethod,    // the class has no such method
  Overloaded,  // several overloads match: the name needs its parameter list
  NotExtern,   // the method has a body, so no internal call can serve it
};

// The extern method an internal-call name ("Namespace.Class::Method", optionally with its C#
// parameter list) stands for, among the loaded assemblies.
ExternLookup FindExternMethod(const ScriptRuntime& runtime, MonoDomain* domain, std::string_view name, MonoMethod*& found) {
  found = nullptr;
  std::size_t colons = name.find("::");
  if (colons == std::string_view::npos) return ExternLookup::NoClass;
  std::size_t paren = name.find('(', colons);
  std::string methodName(name.substr(colons + 2, paren == std::string_view::npos ? paren : paren - colons - 2));
  std::optional<std::string> parameters;
  if (paren != std::string_view::npos) parameters = WithoutSpaces(name.substr(paren + 1, name.size() - paren - 2));
  std::optional<ScriptType> type = runtime.FindType(name.substr(0, colons));
  if (!type) return ExternLookup::NoClass;

  DomainScope scope(domain);
  void* iter = nullptr;
  while (MonoMethod* method = mono_class_get_methods(static_cast<MonoClass*>(type->Handle()), &iter)) {
    if (methodName != mono_method_get_name(method)) continue;
    if (parameters) {
      char* desc = mono_signature_get_desc(mono_method_signature(method), 0);
      bool same = WithoutSpaces(desc) == *parameters;
      mono_free(desc);
      if (!same) continue;
    }
    if (found != nullptr) return ExternLookup::Overloaded;
    found = method;
  }
  if (found == nullptr) return ExternLookup::NoMethod;
  std::uint32_t implFlags = 0;
  mono_method_get_flags(found, &implFlags);
  return (implFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0 ? ExternLookup::Found : ExternLookup::NotExtern;
}

char KindLetter(MonoType* type) {
  if (mono_type_is_byref(type)) return '?';
  int code = mono_type_get_type(type);
  MonoClass* klass = mono_class_from_mono_type(type);
  if (code != MONO_TYPE_VOID && mono_class_is_enum(klass)) code = mono_type_get_type(mono_class_enum_basetype(klass));
  switch (code) {
    case MONO_TYPE_VOID: return 'v';
    case MONO_TYPE_BOOLEAN: return 'b';
    case MONO_TYPE_CHAR: case MONO_TYPE_I1: case MONO_TYPE_U1: case MONO_TYPE_I2: case MONO_TYPE_U2:
    case MONO_TYPE_I4: case MONO_TYPE_U4: return 'i';
    case MONO_TYPE_I8: case MONO_TYPE_U8: case MONO_TYPE_I: case MONO_TYPE_U: return 'l';
    case MONO_TYPE_R4: return 'f';
    case MONO_TYPE_R8: return 'd';
    default: return mono_class_is_valuetype(klass) ? '?' : 'o';
  }
}

// The C# method's shape in the letters of ScriptInternalCall::kinds.
std::string KindsOf(MonoMethod* method) {
  MonoMethodSignature* signature = mono_method_signature(method);
  std::string kinds(1, KindLetter(mono_signature_get_return_type(signature)));
  kinds += '(';
  std::uint32_t implFlags = 0;
  if ((mono_method_get_flags(method, &implFlags) & MONO_METHOD_ATTR_STATIC) == 0) kinds += 'o';
  void* iter = nullptr;
  while (MonoType* param = mono_signature_get_params(signature, &iter)) kinds += KindLetter(param);
  return kinds + ')';
}

}  // namespace

bool ScriptRuntime::RegisterInternalCall(const ScriptInternalCall& call) {
  if (call.name == nullptr || call.function == nullptr) throw ScriptError("An internal call needs a name and a function");
  if (m_impl->Claimed(call.name)) return false;
  // A binding whose C++ parameters disagree with the C# declaration would read garbage registers;
  // checked when the declaring assembly is loaded already.
  MonoMethod* method = nullptr;
  if (call.kinds != nullptr && FindExternMethod(*this, m_impl->domain, call.name, method) == ExternLookup::Found) {
    DomainScope scope(m_impl->domain);
    std::string declared = KindsOf(method);
    if (declared != call.kinds) {
      throw ScriptError(std::string("Internal call ") + call.name + " is declared " + declared +
                        " in C# but bound to a host function of kinds " + call.kinds);
    }
  }
  Impl::Call& entry = m_impl->calls[call.name];
  entry.name = call.name;
  entry.direct = call.function;
  auto slot = Slots().byName.find(std::string_view(call.name));
  if (slot != Slots().byName.end()) {
    m_impl->bySlot[slot->second] = &entry;
  } else {
    InstallInternalCall(entry.name, reinterpret_cast<const void*>(call.function));
  }
  return true;
}

std::size_t ScriptRuntime::RegisterInternalCalls(std::span<const ScriptInternalCall> calls) {
  std::size_t added = 0;
  for (const ScriptInternalCall& call : calls) added += RegisterInternalCall(call) ? 1 : 0;
  return added;
}

bool ScriptRuntime::RegisterRedirection(std::string_view methodFullName, ScriptRedirection handler) {
  if (m_impl->Claimed(methodFullName)) return false;
  MonoMethod* found = nullptr;
  switch (FindExternMethod(*this, m_impl->domain, methodFullName, found)) {
    case ExternLookup::NoClass: throw ScriptError("Cannot redirect " + std::string(methodFullName) + ": no such class");
    case ExternLookup::NoMethod: throw ScriptError("Cannot redirect " + std::string(methodFullName) + ": no such method");
    case ExternLookup::Overloaded:
      throw ScriptError("Cannot redirect " + std::string(methodFullName) + ": it is overloaded; name the parameters");
    case ExternLookup::NotExtern:
      throw ScriptError("Cannot redirect " + std::string(methodFullName) + ": it is not an internal call");
    case ExternLookup::Found: break;
  }
  DomainScope scope(m_impl->domain);
  std::uint32_t implFlags = 0;
  std::uint32_t flags = mono_method_get_flags(found, &implFlags);

  Impl::Call entry;
  entry.name = std::string(methodFullName);
  entry.handler = std::move(handler);
  entry.instance = (flags & MONO_METHOD_ATTR_STATIC) == 0;
  MonoMethodSignature* signature = mono_method_signature(found);
  void* paramIter = nullptr;
  while (MonoType* param = mono_signature_get_params(signature, &paramIter)) {
    int code = RegisterCode(param);
    if (code < 0 || code == MONO_TYPE_VOID) {
      throw ScriptError("Cannot redirect " + entry.name + ": floating-point and struct parameters are not supported");
    }
    entry.params.push_back(code);
  }
  if (entry.params.size() + (entry.instance ? 1 : 0) > kTrampolineArgs) {
    throw ScriptError("Cannot redirect " + entry.name + ": more than 6 parameters");
  }
  entry.resultType = mono_signature_get_return_type(signature);
  entry.result = RegisterCode(entry.resultType);
  if (entry.result < 0) throw ScriptError("Cannot redirect " + entry.name + ": floating-point and struct results are not supported");

  SlotTable& slots = Slots();
  auto slot = slots.byName.find(std::string_view(entry.name));
  std::size_t index = 0;
  if (slot != slots.byName.end()) {
    index = slot->second;
  } else {
    if (slots.names.size() == kRedirectionSlots) throw ScriptError("Cannot redirect " + entry.name + ": too many redirected methods");
    index = slots.names.size();
    slots.names.push_back(entry.name);
    slots.byName.emplace(entry.name, index);
  }
  // Always (re)installs the trampoline: an earlier runtime may have bound this name directly.
  InstallInternalCall(entry.name, reinterpret_cast<const void*>(kTrampolines[index]));
  Impl::Call& stored = m_impl->calls[entry.name] = std::move(entry);
  m_impl->bySlot[index] = &stored;
  return true;
}

bool ScriptRuntime::IsRegistered(std::string_view name) const { return m_impl->Claimed(name); }

void ScriptRuntime::RunBindingTable(std::string_view fullName) {
  std::unique_ptr<ScriptBindingTable> table = ScriptBindingTable::Create(fullName);
  if (!table) throw ScriptError("No binding table class named " + std::string(fullName));
  table->Initialize(*this);
}

void ScriptRuntime::RegisterDelegateShape(std::string shape) { m_impl->shapes.push_back(std::move(shape)); }

bool ScriptRuntime::HasDelegateShape(std::string_view shape) const {
  return std::find(m_impl->shapes.begin(), m_impl->shapes.end(), shape) != m_impl->shapes.end();
}

ScriptDelegate ScriptRuntime::ToDelegate(const ScriptObject& managedDelegate) const {
  MonoObject* object = ToMono(managedDelegate.Raw());
  if (object == nullptr) throw ScriptError("Cannot convert a null delegate");
  DomainScope scope(m_impl->domain);
  MonoClass* klass = mono_object_get_class(object);
  if (!mono_class_is_delegate(klass)) throw ScriptError(script_detail::ClassFullName(klass) + " is not a delegate");
  MonoMethod* invoke = mono_get_delegate_invoke(klass);
  std::string shape = script_detail::ShapeOf(mono_method_signature(invoke));
  if (!HasDelegateShape(shape)) throw ScriptError("No delegate shape is registered for " + shape);
  ScriptDelegate result;
  result.m_delegate = ScriptObject(managedDelegate.Raw());
  result.m_invoke = invoke;
  auto found = m_impl->fastMethods.find(invoke);
  if (found == m_impl->fastMethods.end()) found = m_impl->fastMethods.emplace(invoke, Describe(invoke)).first;
  result.m_fast = std::make_shared<script_detail::FastMethod>(found->second);  // its own override cache
  result.m_shape = std::move(shape);
  return result;
}

void ScriptRuntime::AddConverter(const std::type_info& type, std::string wrappedShape, ErasedConversion conversion) {
  m_impl->converters.insert_or_assign(std::type_index(type), Impl::Converter{std::move(wrappedShape), std::move(conversion)});
}

std::any ScriptRuntime::ApplyConverter(const std::type_info& type, const ScriptObject& managedDelegate) const {
  ScriptDelegate generic = ToDelegate(managedDelegate);
  auto it = m_impl->converters.find(std::type_index(type));
  if (it == m_impl->converters.end()) {
    throw ScriptError("No delegate converter is registered for " + Demangle(type));
  }
  // A shape mismatch is reported when the callback is called, not here.
  generic.m_expectedShape = it->second.shape;
  return it->second.conversion(std::move(generic));
}

void ScriptRuntime::AddAdapter(std::string baseTypeFullName, const std::type_info& hostType, ErasedFactory factory) {
  m_impl->adapters.push_back(Impl::Adapter{std::move(baseTypeFullName), &hostType, std::move(factory)});
}

ScriptObject ScriptRuntime::Adapt(const ScriptObject& object) {
  MonoObject* raw = ToMono(object.Raw());
  if (raw == nullptr || object.HasHostObject()) return object;
  DomainScope scope(m_impl->domain);
  MonoClass* klass = mono_object_get_class(raw);
  for (const Impl::Adapter& adapter : m_impl->adapters) {
    std::optional<ScriptType> base = FindType(adapter.baseName);
    if (!base) continue;
    auto* baseClass = static_cast<MonoClass*>(base->Handle());
    if (klass != baseClass && !mono_class_is_subclass_of(klass, baseClass, 1)) continue;
    ScriptObject plain;
    plain.m_handle = object.m_handle;
    ScriptObject adapted = plain;
    adapted.m_host = adapter.factory(*this, plain);
    adapted.m_hostType = adapter.hostType;
    return adapted;
  }
  return object;
}

std::string ScriptRuntime::StackTraceText() const {
  struct Walk {
    std::string text;
    MonoDomain* domain;
  } walk{{}, mono_domain_get()};
  mono_stack_walk(
      [](MonoMethod* method, std::int32_t nativeOffset, std::int32_t, mono_bool, void* data) -> mono_bool {
        auto* state = static_cast<Walk*>(data);
        if (method == nullptr) return 0;
        char* name = mono_method_full_name(method, 1);
        bool wrapper = std::strncmp(name, "(wrapper", 8) == 0;
        for (const std::string& hidden : script_detail::HiddenFrameClasses()) {
          wrapper = wrapper || (std::strncmp(name, hidden.c_str(), hidden.size()) == 0 && name[hidden.size()] == ':');
        }
        if (!wrapper) {
          state->text += "  at ";
          state->text += name;
          if (MonoDebugSourceLocation* location =
                  mono_debug_lookup_source_location(method, static_cast<std::uint32_t>(nativeOffset), state->domain)) {
            state->text += " in ";
            state->text += location->source_file;
            state->text += ":" + std::to_string(location->row);
            mono_debug_free_source_location(location);
          }
          state->text += "\n";
        }
        mono_free(name);
        return 0;
      },
      &walk);
  return walk.text;
}

void ScriptRuntime::CollectGarbage() {
  DomainScope scope(m_impl->domain);
  mono_gc_collect(mono_gc_max_generation());
}

bool ScriptRuntime::StartDebugService(std::uint16_t port) {
  const std::optional<std::uint16_t>& agent = script_detail::DebugAgentPort();
  if (!agent || *agent != port) return false;
  m_impl->debugStarted = true;
  return true;
}

void ScriptRuntime::StopDebugService() { m_impl->debugStarted = false; }

bool ScriptRuntime::DebugServiceStarted() const { return m_impl->debugStarted; }

}  // namespace quorvel
