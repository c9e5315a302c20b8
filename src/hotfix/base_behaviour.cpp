/*
 * Builds the script object behind a scene node once, then passes the node's lifecycle calls on to
 * it. Init does the building, run by onCreate or by a HotFixClass call that still finds no object.
 * The forwarding hooks do nothing while there is none.
 */
#include "hotfix/base_behaviour.h"

#include "hotfix/hotfix_abs_class_adapter.h"
#include "hotfix/method_manager.h"
#include "platform/script/script_runtime.h"

namespace quorvel {

const std::shared_ptr<HotFixAbsClass>& BaseBehaviour::HotFixClass() {
  if (!hotFixClass) Init();
  return hotFixClass;
}

void BaseBehaviour::Init() {
  // Without data or a class name this returns quietly and the node stays without a behaviour; an
  // object that already exists makes a repeat call a no-op.
  if (!gameObjectList || gameObjectList->hotFixedClassName.empty() || hotFixClass) return;
  MethodManager* loader = MethodManager::Singleton();
  if (loader == nullptr || !loader->Runtime) {
    throw ScriptError("System.NullReferenceException", "No script runtime for " + gameObjectList->hotFixedClassName, "");
  }
  hotFixClass = HotFixAbsClass::Create(*loader->Runtime, gameObjectList->hotFixedClassName);
  // The own entry takes index 0, so datas {a, b} becomes {own, a, b} before Instantiate reads it.
  std::vector<HotFixedObject::HotFixedData> datas{{node().name(), &node(), this}};
  if (gameObjectList->datas) datas.insert(datas.end(), gameObjectList->datas->begin(), gameObjectList->datas->end());
  gameObjectList->datas = std::move(datas);
  // Frame hooks go through the forwarder in runs of behaviours; the engine hands them over.
  if (auto* adaptor = dynamic_cast<HotFixAbsClassAdapter::Adaptor*>(hotFixClass.get())) {
    SetHookBatch(&adaptor->Dispatcher(), adaptor->Slot(), adaptor->Dispatcher().FrameHooks(adaptor->Slot()));
  }
  hotFixClass->Instantiate(gameObjectList);
  hotFixClass->Awake();
}

void BaseBehaviour::onStart() {
  if (hotFixClass) hotFixClass->Start();
}
void BaseBehaviour::onFrame() {
  if (hotFixClass) hotFixClass->Update();
}
void BaseBehaviour::onLateFrame() {
  if (hotFixClass) hotFixClass->LateUpdate();
}
void BaseBehaviour::onDestroy() {
  if (hotFixClass) hotFixClass->OnDestory();
}
void BaseBehaviour::onFixedStep() {
  if (hotFixClass) hotFixClass->FixedUpdate();
}

}  // namespace quorvel
