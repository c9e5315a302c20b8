/*
 * Holds managed objects through Mono GC handles shared by reference count: copies of a
 * ScriptObject share one Handle, and the last one frees it. Raw reads the current target, and the
 * other operations build on it, treating null as either empty or an error.
 */
#include "platform/script/script_object.h"

#include "platform/script/mono_embedding.h"
#include "platform/script/script_type.h"

namespace quorvel {

struct ScriptObject::Handle {
  std::uint32_t gcHandle{0};
  MonoClass* klass{nullptr};  // an object never changes class; saves a lookup per call
  // The 0 passed to mono_gchandle_new leaves the object unpinned, so a moving collector may
  // relocate it; keep the handle, not the address.
  explicit Handle(MonoObject* object, bool weak = false)
      : gcHandle(weak ? mono_gchandle_new_weakref(object, 0) : mono_gchandle_new(object, 0)),
        klass(mono_object_get_class(object)) {}
  // A handle into an unloaded domain reads as null but still has to be freed.
  ~Handle() { mono_gchandle_free(gcHandle); }
  // A copy would free the same gcHandle twice.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

ScriptObject::ScriptObject(ScriptRef object) {
  if (object != nullptr) m_handle = std::make_shared<Handle>(script_detail::ToMono(object));
}

ScriptRef ScriptObject::Raw() const {
  return m_handle ? script_detail::FromMono(mono_gchandle_get_target(m_handle->gcHandle)) : nullptr;
}

ScriptObject ScriptObject::Weak() const {
  ScriptObject weak;
  MonoObject* object = script_detail::ToMono(Raw());
  if (object == nullptr) return weak;
  // Needs a Handle of its own, since sharing the strong one would keep the object alive.
  weak.m_handle = std::make_shared<Handle>(object, true);
  weak.m_host = m_host;
  weak.m_hostType = m_hostType;
  return weak;
}

// Uses the class cached at creation, so it needs no read of the handle's target.
void* ScriptObject::ClassHandle() const { return m_handle ? m_handle->klass : nullptr; }

ScriptType ScriptObject::Type() const {
  MonoObject* object = script_detail::ToMono(Raw());
  if (object == nullptr) throw ScriptError("The script object is null");
  return ScriptType(mono_object_get_class(object), mono_object_get_domain(object));
}

std::string ScriptObject::ToString() const {
  MonoObject* object = script_detail::ToMono(Raw());
  if (object == nullptr) return {};
  script_detail::DomainScope scope(mono_object_get_domain(object));
  // Given this slot, Mono stores a managed exception there, so it must be checked before the text
  // is used.
  MonoObject* exception = nullptr;
  MonoString* text = mono_object_to_string(object, &exception);
  if (exception != nullptr) throw script_detail::ErrorFromException(exception);
  return script_detail::StringToUtf8(text);
}

}  // namespace quorvel
