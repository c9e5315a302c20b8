// HotFixedObject: a behaviour's scene data: the full name of its hot-fix class, the nodes and
// components it needs, and key/value pairs. Hot-fix code reads it through the host API.
//
//   auto data = std::make_shared<HotFixedObject>();
//   data->hotFixedClassName = "SharedLibary.LoginPanel";
//   data->datas = {{HotFixedObject::HotFixedData{"button", &buttonNode, nullptr}}};
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace quorvel {

struct HotFixedObject {
  struct HotFixedData {
    std::string objname{};
    WeakRef<SceneNode> o{};
    WeakRef<Component> compoent{};
  };
  struct HotFixedValue {
    std::string strKey{};
    std::string strValue{};
  };

  std::string hotFixedClassName{};
  std::optional<std::vector<HotFixedData>> datas{};
  std::optional<std::vector<HotFixedValue>> values{};
};

}  // namespace quorvel
