// How the UI rows of the binding table take and give components: a handle's live component of a
// kind, the wrapper of a component as its script class, engine UI callbacks from script delegates.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/ui/engine_ui.h"
#include "host_api/host_crossing.h"
#include "ui/infinite_image.h"

namespace quorvel::host_crossing {

template <class T>
T& Live(std::int64_t handle, const char* what) {
  auto* component = dynamic_cast<T*>(HostHandles::ComponentOf(handle));
  if (component == nullptr) NullReference(what);
  return *component;
}
template <class T>
ScriptRef Wrap(T* component, const char* scriptClass) {
  return component ? HostHandles::WrapperRef(Rt(), HostHandles::ForComponent(component), scriptClass) : nullptr;
}
inline SceneNode* NodeOrNull(std::int64_t handle) { return handle == 0 ? nullptr : &LiveNode(handle); }
// A callback of the engine's UI callback type Listener, through its converter; empty for null.
template <class Listener>
Listener In(ScriptRef callback) {
  return callback == nullptr ? Listener{} : Rt().ConvertDelegate<Listener>(ScriptObject(callback));
}
template <class... Args>
void AddTo(UiEvent<Args...>& event, ScriptRef callback) {
  if (callback == nullptr) NullReference("call");
  event.AddListener(In<typename UiEvent<Args...>::Listener>(callback));
}
inline float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }
inline Graphic* GraphicOrNull(std::int64_t handle) { return handle == 0 ? nullptr : &Live<Graphic>(handle, "Graphic"); }
// A graphic's wrapper as its own script class (an endless image, a label, an image).
inline ScriptRef WrapGraphic(Graphic* graphic) {
  if (auto* endless = dynamic_cast<InfiniteImage*>(graphic)) return Wrap(endless, "Quorvel.InfiniteImage");
  if (auto* label = dynamic_cast<TextLabel*>(graphic)) return Wrap(label, "Quorvel.TextLabel");
  if (auto* image = dynamic_cast<ImageView*>(graphic)) return Wrap(image, "Quorvel.ImageView");
  return nullptr;
}

}  // namespace quorvel::host_crossing
