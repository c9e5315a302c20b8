#include "hotfix/hotfix_abs_class_adapter.h"

#include "hotfix/host_handles.h"

namespace quorvel {

void HotFixAbsClassAdapter::Register(const std::shared_ptr<ScriptRuntime>& runtime) {
  std::optional<ScriptType> hostBase = runtime->FindType(kBaseType);
  auto dispatcher = std::make_shared<HookDispatcher>(*runtime, hostBase);
  // Weak: the runtime holds this factory, and a strong reference would keep it alive forever.
  std::weak_ptr<ScriptRuntime> weak = runtime;
  runtime->RegisterCrossBindingAdapter<HotFixAbsClass>(
      std::string(kBaseType),
      [weak, dispatcher, hostBase](ScriptRuntime& rt, const ScriptObject& object) -> std::shared_ptr<HotFixAbsClass> {
        std::shared_ptr<ScriptRuntime> owner = weak.lock();
        // When the weak reference has expired, this aliasing pointer refers to rt without owning
        // it.
        if (!owner) owner = std::shared_ptr<ScriptRuntime>(std::shared_ptr<void>(), &rt);
        return std::make_shared<Adaptor>(std::move(owner), dispatcher, object, hostBase);
      });
}

HotFixAbsClassAdapter::Adaptor::Adaptor(std::shared_ptr<ScriptRuntime> runtime, std::shared_ptr<HookDispatcher> dispatcher,
                                        ScriptObject object, std::optional<ScriptType> hostBase)
    : mDispatcher(std::move(dispatcher)),
      instance(std::move(object)),
      appdomain(std::move(runtime)),
      mHostBase(hostBase) {
  mSlot = mDispatcher->Add(instance);
}

HotFixAbsClassAdapter::Adaptor::~Adaptor() { mDispatcher->Remove(mSlot); }

void HotFixAbsClassAdapter::Adaptor::Instantiate(const std::shared_ptr<HotFixedObject>& obj) {
  // The method is cached once found; a class without a one-parameter Instantiate is searched again
  // on the next call, and nothing runs.
  if (!mInstantiateAbs) {
    mInstantiateAbs = instance.Type().FindMethod("Instantiate", 1);
    if (!mInstantiateAbs) return;
  }
  // For a null obj the hook still runs, with a default-constructed value.
  ScriptValue data;
  if (obj) data = HostHandles::Wrapper(*appdomain, HostHandles::Add(obj), "Quorvel.HotFixedObject");
  appdomain->Invoke(*mInstantiateAbs, instance, {data});
}

std::string HotFixAbsClassAdapter::Adaptor::ToString() const {
  std::optional<ScriptMethod> own = instance.Type().FindMethod("ToString", 0);
  const std::string declaredBy = own ? own->DeclaringType().FullName() : std::string();
  // A ToString inherited from System.Object or the host base does not count as the class's own, so
  // the class name is returned.
  if (own && declaredBy != "System.Object" && !(mHostBase && own->IsDeclaredBy(*mHostBase))) return instance.ToString();
  return instance.Type().FullName();
}

}  // namespace quorvel
