// BaseBehaviour: the component that gives a scene node a hot-fix behaviour. Its scene data names
// the hot-fix class and lists what the behaviour needs; on creation it makes the object (through the
// registered loader's runtime), hands it the data with its own entry first, and then forwards the
// node's lifecycle to it.
//
//   auto data = std::make_shared<HotFixedObject>();
//   data->hotFixedClassName = "SharedLibary.LoginPanel";
//   node.AddComponent<BaseBehaviour>(data);      // Instantiate, then Awake, at once
#pragma once

#include <memory>

#include "hotfix/hotfix_abs_class.h"
#include "hotfix/hotfixed_object.h"
#include "engine/engine.h"

namespace quorvel {

class BaseBehaviour : public Component {
 public:
  BaseBehaviour() = default;
  explicit BaseBehaviour(std::shared_ptr<HotFixedObject> data) : gameObjectList(std::move(data)) {}

  // The behaviour; when it is still missing, creation is tried first.
  const std::shared_ptr<HotFixAbsClass>& HotFixClass();
  // The creation steps, for nodes made by code after their hooks ran. Throws when there is no
  // runtime, the class is unknown, or it does not derive from HotFixAbsClass.
  void Init();

  void onCreate() override { Init(); }
  void onStart() override;
  void onFrame() override;
  void onLateFrame() override;
  void onDestroy() override;
  void onFixedStep() override;

  std::shared_ptr<HotFixedObject> gameObjectList{};

 private:
  std::shared_ptr<HotFixAbsClass> hotFixClass{};
};

}  // namespace quorvel
