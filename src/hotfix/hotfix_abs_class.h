// HotFixAbsClass: the host view of a hot-fix behaviour. Hot-fix classes derive from the C# class of
// the same name; HotFixAbsClassAdapter makes, for each such object, the host-side object whose
// operations call the hot-fix overrides.
//
//   std::shared_ptr<HotFixAbsClass> app = runtime.CreateInstance("SharedLibary.ClientApp").HostObject<HotFixAbsClass>();
//   app->Instantiate(data); app->Awake();
//   HotFixAbsClass::ListenerEvent(node, int(UiEventKind::PointerClick), [](const UiEventData&) { ... });
#pragma once

#include <memory>
#include <string>

#include "hotfix/hotfixed_object.h"
#include "engine/ui/event_trigger.h"

namespace quorvel {

class ScriptRuntime;

class HotFixAbsClass {
 public:
  virtual ~HotFixAbsClass() = default;

  virtual void Instantiate(const std::shared_ptr<HotFixedObject>& obj) = 0;
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestory() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  // The text form of the behaviour.
  [[nodiscard]] virtual std::string ToString() const { return "HotFixAbsClass"; }

  // The host view of a new script object of `className`, which must derive from the C# HotFixAbsClass
  // (else ScriptError System.InvalidCastException; the runtime's own errors as they come). The one
  // way the client app and hot-fix behaviours make their objects; Instantiate and Awake are theirs.
  static std::shared_ptr<HotFixAbsClass> Create(ScriptRuntime& runtime, const std::string& className);

  // Adds `callback` to the node's event trigger (added when missing) for events of `eventType`;
  // registrations of one kind share one entry.
  static void ListenerEvent(SceneNode& go, int eventType, EventTrigger::Callback callback);
};

}  // namespace quorvel
