// VeskDropdown: a dropdown whose header click opens and closes the list, which can report picking
// the item already chosen (AlwaysCallback), and which tells OnShow when the list opens or closes.
//
//   auto& dropdown = header.AddComponent<VeskDropdown>();
//   dropdown.AlwaysCallback = true;
//   dropdown.OnShow = [](bool shown) { /* dim the screen */ };
//
// IsShow is this dropdown's own record: a selection closes the list without clearing it, so the
// next header click only reports false, and the one after opens the list again.
#pragma once

#include <functional>

#include "engine/engine.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

class VeskDropdown : public DropdownControl {
 public:
  bool AlwaysCallback{false};
  std::function<void(bool)> OnShow;
  bool IsShow{false};

  [[nodiscard]] SceneNode* toggleRoot() const { return mToggleRoot.get(); }

  void OnPointerClick(PointerEventData& data) override;
  void ShowPanel();
  void OnSelectItemEx(ToggleControl& toggle);

 private:
  WeakRef<SceneNode> mToggleRoot;
};

}  // namespace quorvel
