#include "platform/script/mono_embedding.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quorvel::script_detail {
namespace {

// Set only after the JIT came up, so JitStarted can answer without starting it as RootDomain
// would.
bool g_jitStarted = false;

// Only the exact value "1" turns debugging on. A port that is missing, not a number or outside 1
// to 65535 falls back to 56000: "abc" parses as 0 and so gives 56000.
std::optional<std::uint16_t> DebugPortFromEnvironment() {
  const char* flag = std::getenv("QUORVEL_SCRIPT_DEBUG");
  if (flag == nullptr || std::strcmp(flag, "1") != 0) return std::nullopt;
  const char* port = std::getenv("QUORVEL_SCRIPT_DEBUG_PORT");
  long value = port != nullptr ? std::strtol(port, nullptr, 10) : 56000;
  if (value <= 0 || value > 65535) value = 56000;
  return static_cast<std::uint16_t>(value);
}

MonoDomain* StartJit() {
  // Preemptive suspension makes calls across the boundary several times cheaper, and the
  // cooperative default aborts when a delegate body reaches an internal call.
  setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
  // A crash should end fast and leave no files in the working directory.
  setenv("MONO_DEBUG", "no-gdb-backtrace", 0);
  setenv("MONO_CRASH_NOFILE", "1", 0);

  std::optional<std::uint16_t>& port = DebugAgentPort();
  if (!port) port = DebugPortFromEnvironment();
  static std::vector<std::string> options;
  if (port) {
    // The agent exists only if configured before the JIT starts; it listens from then on.
    options.push_back("--debugger-agent=transport=dt_socket,address=127.0.0.1:" + std::to_string(*port) +
                      ",server=y,suspend=n");
  }
  // An inlined method leaves no frame: a small handler that throws would vanish from its trace.
  if (KeepEveryFrame()) options.push_back("--optimize=-inline");
  if (!options.empty()) {
    static std::vector<char*> argv;
    for (std::string& option : options) argv.push_back(option.data());
    mono_jit_parse_options(static_cast<int>(argv.size()), argv.data());
  }
  // Source lines in script stack traces, for assemblies loaded with their symbols.
  mono_debug_init(MONO_DEBUG_FORMAT_MONO);
  // Lets a JVM in the same process see the signals it owns.
  mono_set_signal_chaining(1);
  mono_set_dirs("/usr/lib", "/etc");
  mono_config_parse(nullptr);
  MonoDomain* root = mono_jit_init_version("quorvel", "v4.0.30319");
  if (root == nullptr) throw ScriptError("The script runtime could not start (mono_jit_init_version failed)");
  g_jitStarted = true;
  SetHostThread(true);
  return root;
}

// The code point of the UTF-8 sequence at `i`, advancing `i` past it; an invalid sequence reads
// as one U+FFFD per byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // The lead byte tells how many continuation bytes follow. 0xC0, 0xC1, 0xF5 and above, and stray
  // continuation bytes cannot start a sequence and give -1.
  int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  // A sequence cut off by the end of the text counts as invalid too, which keeps the loop below
  // inside the text.
  if (extra < 0 || i + extra >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits. For E6 8F 90 it leaves 6, and the loop makes that
  // 0x18F and then 0x63D0.
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, surrogates and values past Unicode's end: E0 80 80 decodes to 0, below
  // the 0x800 minimum for three bytes. Only the lead byte is consumed, so the rest is decoded
  // afresh.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += extra + 1;
  return cp;
}

// Does not validate: callers must replace surrogates and values above 0x10FFFF beforehand.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

MonoClass* ByteArrayClass() { return mono_array_class_get(mono_get_byte_class(), 1); }

MonoObject* NewByteArray(MonoDomain* domain, const Bytes& bytes) {
  MonoArray* array = mono_array_new(domain, mono_get_byte_class(), bytes.size());
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!bytes.empty()) std::memcpy(mono_array_addr_with_size(array, 1, 0), bytes.data(), bytes.size());
  return reinterpret_cast<MonoObject*>(array);
}

template <class T>
MonoObject* Box(MonoDomain* domain, MonoClass* klass, T value) {
  return mono_value_box(domain, klass, &value);
}

MonoObject* BoxPrimitive(MonoDomain* domain, const ScriptValue& value) {
  switch (value.Kind()) {
    case ScriptValueKind::Bool: {
      mono_bool b = value.Get<bool>() ? 1 : 0;
      // A managed Boolean is one byte while mono_bool is wider, so the box is filled from a
      // one-byte value.
      std::uint8_t raw = static_cast<std::uint8_t>(b);
      return Box(domain, mono_get_boolean_class(), raw);
    }
    case ScriptValueKind::Int32: return Box(domain, mono_get_int32_class(), value.Get<std::int32_t>());
    case ScriptValueKind::Int64: return Box(domain, mono_get_int64_class(), value.Get<std::int64_t>());
    case ScriptValueKind::Float: return Box(domain, mono_get_single_class(), value.Get<float>());
    case ScriptValueKind::Double: return Box(domain, mono_get_double_class(), value.Get<double>());
    default: return nullptr;
  }
}

std::string TypeNameOf(MonoType* type) {
  // The runtime allocates this name for the caller, so it is copied and then released with
  // mono_free.
  char* name = mono_type_get_name(type);
  std::string result = name != nullptr ? name : "?";
  mono_free(name);
  return result;
}

[[noreturn]] void ThrowCannotPass(const ScriptValue& value, MonoType* type) {
  throw ScriptError(std::string("Cannot pass a ") + ScriptValue::KindName(value.Kind()) + " value as " +
                    TypeNameOf(type));
}

// The primitive type code of `type`, enums read as their underlying type.
int PrimitiveCode(MonoType* type) {
  // An enum is reported as a value type; looking through to its base type lets a script enum over
  // Int32 take a plain integer.
  int code = mono_type_get_type(type);
  if (code == MONO_TYPE_VALUETYPE) {
    MonoClass* klass = mono_class_from_mono_type(type);
    if (mono_class_is_enum(klass)) code = mono_type_get_type(mono_class_enum_basetype(klass));
  }
  return code;
}

bool IsIntegral(const ScriptValue& v) { return v.Is<std::int32_t>() || v.Is<std::int64_t>(); }
// Requires IsIntegral; any other kind would reach the Int64 getter.
std::int64_t AsInt64(const ScriptValue& v) {
  return v.Is<std::int32_t>() ? v.Get<std::int32_t>() : v.Get<std::int64_t>();
}
// Requires IsNumber. Int64 values beyond 2^53 may be rounded.
double AsDouble(const ScriptValue& v) {
  if (v.Is<float>()) return v.Get<float>();
  if (v.Is<double>()) return v.Get<double>();
  return static_cast<double>(AsInt64(v));
}
bool IsNumber(const ScriptValue& v) { return IsIntegral(v) || v.Is<float>() || v.Is<double>(); }

// One argument prepared for mono_runtime_invoke: value types point into `storage`.
struct ArgSlot {
  // PrepareArg returns the address of this storage, so the slot must stay in place until the
  // invoke has returned.
  union {
    std::int64_t integer;
    float single;
    double real;
  } storage{};
};

// Yields what mono_runtime_invoke expects for each parameter: the address of the raw data for a
// value type, the object pointer itself for a reference type. Integers are accepted for
// floating-point parameters, but not the reverse. A mismatch throws ScriptError.
void* PrepareArg(MonoDomain* domain, const ScriptValue& value, MonoType* type, ArgSlot& slot) {
  if (mono_type_is_byref(type)) throw ScriptError("By-reference parameters are not supported (" + TypeNameOf(type) + ")");
  switch (PrimitiveCode(type)) {
    case MONO_TYPE_BOOLEAN:
      if (!value.Is<bool>()) ThrowCannotPass(value, type);
      slot.storage.integer = value.Get<bool>() ? 1 : 0;
      return &slot.storage;
    case MONO_TYPE_I1: case MONO_TYPE_U1: case MONO_TYPE_I2: case MONO_TYPE_U2: case MONO_TYPE_CHAR:
    case MONO_TYPE_I4: case MONO_TYPE_U4: case MONO_TYPE_I8: case MONO_TYPE_U8: case MONO_TYPE_I:
    case MONO_TYPE_U:
      // Little-endian: the narrow kinds read the low bytes.
      if (!IsIntegral(value)) ThrowCannotPass(value, type);
      // The range is not checked: 300 passed for a byte parameter arrives as its low byte, 44.
      slot.storage.integer = AsInt64(value);
      return &slot.storage;
    case MONO_TYPE_R4:
      if (!IsNumber(value)) ThrowCannotPass(value, type);
      slot.storage.single = static_cast<float>(AsDouble(value));
      return &slot.storage;
    case MONO_TYPE_R8:
      if (!IsNumber(value)) ThrowCannotPass(value, type);
      slot.storage.real = AsDouble(value);
      return &slot.storage;
    default:
      break;
  }
  MonoClass* klass = mono_class_from_mono_type(type);
  if (mono_class_is_valuetype(klass)) {
    // A struct travels by address: as host bytes of exactly its layout, or as a boxed ScriptObject
    // of its own type.
    if (value.Is<ScriptStruct>()) {
      const ScriptStruct& bytes = value.Get<ScriptStruct>();
      std::uint32_t alignment = 0;
      const int size = mono_class_value_size(klass, &alignment);
      // Both the full type name and the byte count must match, since the callee reads these bytes
      // as the struct itself. They are passed in place, so the ScriptValue must outlive the call.
      if (ClassFullName(klass) == bytes.typeName && size >= 0 && static_cast<std::size_t>(size) == bytes.bytes.size())
        return const_cast<std::uint8_t*>(bytes.bytes.data());
    }
    if (value.Is<ScriptObject>()) {
      MonoObject* boxed = ToMono(value.Get<ScriptObject>().Raw());
      // The class must be identical, because unboxing gives a bare address that carries no type.
      if (boxed != nullptr && mono_object_get_class(boxed) == klass) return mono_object_unbox(boxed);
    }
    ThrowCannotPass(value, type);
  }
  return ObjectFromValue(domain, value, type);
}

}  // namespace

// Has an effect only until the JIT starts; StartJit also stores the port found in the environment
// here.
std::optional<std::uint16_t>& DebugAgentPort() {
  static std::optional<std::uint16_t> port;
  return port;
}

bool JitStarted() { return g_jitStarted; }

bool& KeepEveryFrame() {
  static bool keep = false;
  return keep;
}

MonoDomain* RootDomain() {
  // The static's initialiser runs once even when several threads arrive together. If StartJit
  // throws, the static stays uninitialised and the next call tries again.
  static MonoDomain* root = StartJit();
  return root;
}

// Initial-exec: the shell links this statically, and the general model costs a call per access.
constinit __attribute__((tls_model("initial-exec"))) thread_local DomainMemory t_domain;

void SetHostThread(bool host) {
  t_domain.hostThread = host;
  t_domain.known = nullptr;
}

void SetDomain(MonoDomain* domain) {
  mono_domain_set(domain, 0);
  ++t_domain.changes;
  t_domain.known = t_domain.hostThread && t_domain.depth == 0 ? domain : nullptr;
}

void DomainScope::Enter() {
  MonoDomain* current = mono_domain_get();
  if (current != m_domain) {
    m_previous = current;
    mono_domain_set(m_domain, 0);
  }
}

void DomainScope::Leave() {
  if (m_previous != nullptr) mono_domain_set(m_previous, 0);
  if (--t_domain.depth != 0) return;
  // Outermost: the thread is back where it was, or, when nothing moved it, still in `m_domain`.
  if (!t_domain.hostThread) return;
  if (m_previous != nullptr) {
    t_domain.known = m_previous;
  } else if (t_domain.changes == m_changes) {
    t_domain.known = m_domain;
  } else {
    t_domain.known = nullptr;
  }
}

std::string Utf16ToUtf8(const char16_t* text, std::size_t length) {
  std::string out;
  // Three bytes per unit is the worst case, as a surrogate pair needs four bytes for its two
  // units.
  out.reserve(length * 3);
  for (std::size_t i = 0; i < length; ++i) {
    char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);  // a lone surrogate
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

MonoString* NewString(MonoDomain* domain, std::string_view utf8) {
  std::u16string units;
  // UTF-8 never needs fewer bytes than UTF-16 needs units, so this reserve is enough.
  units.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // The reverse of the pairing in Utf16ToUtf8: 0x1F600 leaves 0xF600, which splits into 0x3D
      // and 0x200, hence D83D DE00.
      units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
  }
  // The length is passed explicitly, so NUL characters inside the text survive.
  return mono_string_new_utf16(domain, reinterpret_cast<const mono_unichar2*>(units.data()),
                               static_cast<std::int32_t>(units.size()));
}

std::string StringToUtf8(MonoString* text) {
  // A null string reads as empty here; ValueFromObject tests for null earlier and so keeps the two
  // apart.
  if (text == nullptr) return {};
  return Utf16ToUtf8(reinterpret_cast<const char16_t*>(mono_string_chars(text)),
                     static_cast<std::size_t>(mono_string_length(text)));
}

std::string ClassFullName(MonoClass* klass) {
  std::string name = mono_class_get_name(klass);
  // A nested type is written "Space.Outer/Inner", with the namespace taken from the outermost
  // type. PrepareArg compares struct names in this form.
  if (MonoClass* outer = mono_class_get_nesting_type(klass)) return ClassFullName(outer) + "/" + name;
  std::string space = mono_class_get_namespace(klass);
  return space.empty() ? name : space + "." + name;
}

// Gives text such as "System.Void(System.Int32, System.String)". The iterator must start as null;
// the runtime advances it and returns null after the last parameter.
std::string ShapeOf(MonoMethodSignature* signature) {
  std::string shape = TypeNameOf(mono_signature_get_return_type(signature)) + "(";
  void* iter = nullptr;
  bool first = true;
  while (MonoType* param = mono_signature_get_params(signature, &iter)) {
    if (!first) shape += ", ";
    shape += TypeNameOf(param);
    first = false;
  }
  return shape + ")";
}

// Strings, primitives, enums and byte arrays are copied into host values; anything else stays a
// managed object wrapped in ScriptObject. Null becomes a Null value.
ScriptValue ValueFromObject(MonoObject* object) {
  if (object == nullptr) return {};
  MonoClass* klass = mono_object_get_class(object);
  if (klass == mono_get_string_class()) return StringToUtf8(reinterpret_cast<MonoString*>(object));
  if (mono_class_is_valuetype(klass)) {
    const void* data = mono_object_unbox(object);
    // The argument only selects the type to read; memcpy avoids alignment and aliasing trouble.
    auto read = [data](auto sample) {
      decltype(sample) value;
      std::memcpy(&value, data, sizeof value);
      return value;
    };
    switch (PrimitiveCode(mono_class_get_type(klass))) {
      case MONO_TYPE_BOOLEAN: return read(std::uint8_t{}) != 0;
      case MONO_TYPE_I1: return static_cast<std::int32_t>(read(std::int8_t{}));
      case MONO_TYPE_U1: return static_cast<std::int32_t>(read(std::uint8_t{}));
      case MONO_TYPE_I2: return static_cast<std::int32_t>(read(std::int16_t{}));
      case MONO_TYPE_U2:
      case MONO_TYPE_CHAR: return static_cast<std::int32_t>(read(std::uint16_t{}));
      case MONO_TYPE_I4: return read(std::int32_t{});
      // Widened to Int64 because the upper half of the range does not fit Int32: 3000000000 stays
      // positive.
      case MONO_TYPE_U4: return static_cast<std::int64_t>(read(std::uint32_t{}));
      case MONO_TYPE_I8:
      // Unsigned 64-bit values keep their bits but read as signed, so those above the Int64
      // maximum come out negative.
      case MONO_TYPE_U8:
      case MONO_TYPE_I:
      case MONO_TYPE_U: return read(std::int64_t{});
      case MONO_TYPE_R4: return read(float{});
      case MONO_TYPE_R8: return read(double{});
      default: return ScriptObject(FromMono(object));
    }
  }
  // Array classes are compared by pointer, so only byte[] itself is copied out as Bytes.
  if (klass == ByteArrayClass()) {
    auto* array = reinterpret_cast<MonoArray*>(object);
    std::size_t length = mono_array_length(array);
    const auto* data = reinterpret_cast<const std::uint8_t*>(mono_array_addr_with_size(array, 1, 0));
    return Bytes(data, data + length);
  }
  return ScriptObject(FromMono(object));
}

// Produces an object reference, boxing primitives. A null type means no particular target, and the
// class check is skipped.
MonoObject* ObjectFromValue(MonoDomain* domain, const ScriptValue& value, MonoType* type) {
  MonoClass* target = type != nullptr ? mono_class_from_mono_type(type) : mono_get_object_class();
  MonoObject* object = nullptr;
  switch (value.Kind()) {
    case ScriptValueKind::Null: return nullptr;
    case ScriptValueKind::String: object = reinterpret_cast<MonoObject*>(NewString(domain, value.Get<std::string>())); break;
    case ScriptValueKind::Bytes: object = NewByteArray(domain, value.Get<Bytes>()); break;
    case ScriptValueKind::Object: object = ToMono(value.Get<ScriptObject>().Raw()); break;
    default: object = BoxPrimitive(domain, value); break;
  }
  // Tests assignability, not equality, so a derived class or an implemented interface passes, as
  // does a boxed number for an Object parameter.
  if (object != nullptr && type != nullptr && mono_object_isinst(object, target) == nullptr) ThrowCannotPass(value, type);
  return object;
}

ScriptValue InvokeManaged(MonoDomain* domain, MonoMethod* method, MonoObject* target,
                          std::span<const ScriptValue> args) {
  MonoMethodSignature* signature = mono_method_signature(method);
  std::uint32_t count = mono_signature_get_param_count(signature);
  // The count must match exactly: default values of optional parameters are not filled in.
  if (args.size() != count) {
    throw ScriptError(ClassFullName(mono_method_get_class(method)) + "." + mono_method_get_name(method) +
                      " takes " + std::to_string(count) + " arguments, not " + std::to_string(args.size()));
  }
  // Calls with up to eight arguments need no heap allocation for their slots. Larger ones size
  // both vectors before any slot address is taken, since a later resize would leave the pointers
  // in params dangling.
  constexpr std::size_t kInline = 8;
  std::array<ArgSlot, kInline> inlineSlots;
  std::array<void*, kInline> inlineParams;
  std::vector<ArgSlot> heapSlots;
  std::vector<void*> heapParams;
  ArgSlot* slots = inlineSlots.data();
  void** params = inlineParams.data();
  if (count > kInline) {
    heapSlots.resize(count);
    heapParams.resize(count);
    slots = heapSlots.data();
    params = heapParams.data();
  }
  void* iter = nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    MonoType* type = mono_signature_get_params(signature, &iter);
    try {
      params[i] = PrepareArg(domain, args[i], type, slots[i]);
    } catch (const ScriptError& e) {
      // Rethrown with the argument's position, counted from 0, which PrepareArg does not know.
      throw ScriptError(e.Message() + " (argument " + std::to_string(i) + " of " + mono_method_get_name(method) + ")");
    }
  }

  void* self = nullptr;
  if (target != nullptr) {
    std::uint32_t implFlags = 0;
    // mono_runtime_invoke runs exactly the method it is given, so an override in the target's
    // class has to be looked up first.
    if ((mono_method_get_flags(method, &implFlags) & MONO_METHOD_ATTR_VIRTUAL) != 0 &&
        mono_object_get_class(target) != mono_method_get_class(method)) {
      method = mono_object_get_virtual_method(target, method);
    }
    // Methods of a value type expect the address of the unboxed data as their instance. This is
    // decided after the lookup above: a struct that overrides ToString is unboxed, one that
    // inherits it stays boxed.
    self = mono_class_is_valuetype(mono_method_get_class(method)) ? mono_object_unbox(target) : target;
  }
  MonoObject* exception = nullptr;
  MonoObject* result = mono_runtime_invoke(method, self, params, &exception);
  // The exception must be tested before the result is used. A void method returns null and thus
  // gives a Null value.
  if (exception != nullptr) throw ErrorFromException(exception);
  return ValueFromObject(result);
}

std::vector<std::string>& HiddenFrameClasses() {
  static std::vector<std::string> classes;
  return classes;
}

ScriptError ErrorFromException(MonoObject* exception) {
  MonoClass* klass = mono_object_get_class(exception);
  // Meant for string properties only, as the result is cast unchecked. A missing property, a null
  // value or a getter that throws gives an empty string, so reporting one error does not raise
  // another.
  auto property = [&](const char* name) -> std::string {
    MonoProperty* prop = mono_class_get_property_from_name(klass, name);
    if (prop == nullptr) return {};
    MonoObject* nested = nullptr;
    MonoObject* value = mono_property_get_value(prop, exception, nullptr, &nested);
    if (nested != nullptr || value == nullptr) return {};
    return StringToUtf8(reinterpret_cast<MonoString*>(value));
  };
  // The frames of the runtime's own call wrappers, and of the host's forwarders, say nothing to a
  // script author.
  std::vector<std::string> hidden{"at (wrapper "};
  // The closing dot limits the match to the whole class name: "at Host." does not hide frames of
  // HostTools.
  for (const std::string& name : HiddenFrameClasses()) hidden.push_back("at " + name + ".");
  std::string trace;
  std::string raw = property("StackTrace");
  for (std::size_t at = 0; at < raw.size();) {
    std::size_t end = raw.find('\n', at);
    // The last line may lack a line feed; it then ends with the text, and the loop stops.
    if (end == std::string::npos) end = raw.size();
    std::string_view line(raw.data() + at, end - at);
    bool shown = true;
    for (const std::string& h : hidden) shown = shown && line.find(h) == std::string_view::npos;
    if (shown) {
      if (!trace.empty()) trace += '\n';
      trace += line;
    }
    at = end + 1;
  }
  return ScriptError(ClassFullName(klass), property("Message"), std::move(trace));
}

// Splits at the last dot: "System.IO.IOException" becomes "System.IO" and "IOException". An empty
// name, or one the core library does not have, falls back to System.Exception, so the message
// still reaches the script.
MonoException* ExceptionFromHost(std::string_view typeName, const std::string& message) {
  std::string space = "System";
  std::string name = "Exception";
  if (!typeName.empty()) {
    std::size_t dot = typeName.rfind('.');
    space = dot == std::string_view::npos ? "" : std::string(typeName.substr(0, dot));
    name = std::string(typeName.substr(dot == std::string_view::npos ? 0 : dot + 1));
    if (mono_class_from_name(mono_get_corlib(), space.c_str(), name.c_str()) == nullptr) {
      space = "System";
      name = "Exception";
    }
  }
  return mono_exception_from_name_msg(mono_get_corlib(), space.c_str(), name.c_str(), message.c_str());
}

}  // namespace quorvel::script_detail
