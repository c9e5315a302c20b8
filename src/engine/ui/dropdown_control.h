// DropdownControl: a header that opens a list of options. The list is built from the template
// node, under "Dropdown List/Viewport/Content": the first child of the content is a copy of the
// item template (inactive), then one item per option, each a ToggleControl with its caption in the
// child "Item Label". Choosing an item sets the value and closes the list.
//
//   auto& dropdown = header.AddComponent<DropdownControl>();
//   dropdown.templateNode = &templateNode;         // holds "Viewport/Content/Item"
//   dropdown.options = {{"语文"}, {"数学"}};
//   dropdown.onValueChanged().AddListener([](int index) { /* ... */ });
//   input.Tap(header);                             // Show()
#pragma once

#include <string>
#include <vector>

#include "engine/engine_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable_control.h"
#include "engine/ui/toggle_control.h"
#include "engine/ui/ui_layout.h"

namespace quorvel {

struct DropdownOption {
  std::string text;
  std::string image;  // sprite name, may be empty
};

class DropdownControl : public SelectableControl, public IPointerClickHandler, public ISubmitHandler {
 public:
  std::vector<DropdownOption> options;
  WeakRef<SceneNode> templateNode;  // the look of the list; kept inactive
  WeakRef<TextLabel> captionText;   // shows the chosen option's text

  [[nodiscard]] int value() const { return m_value; }
  // Clamped to the options; listeners hear only real changes.
  void setValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  UiEvent<int>& onValueChanged() { return m_onValueChanged; }

  // Builds and opens the list (nothing when it is open, or without a template).
  void Show();
  // Closes the list and destroys its nodes.
  void Hide();
  [[nodiscard]] bool IsExpanded() const { return m_list.get() != nullptr; }
  [[nodiscard]] SceneNode* listNode() const { return m_list.get(); }
  void RefreshShownValue();

  // The header: a primary click or a submit opens the list.
  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
  void onDisable() override;

 protected:
  // An item's toggle changed: the item becomes the value and the list closes.
  virtual void OnSelectItem(ToggleControl& toggle);

 private:
  void Set(int value, bool notify);
  SceneNode& BuildItem(SceneNode& content, const std::string& name, const DropdownOption* option);

  int m_value{0};
  UiEvent<int> m_onValueChanged;
  WeakRef<SceneNode> m_list;
};

}  // namespace quorvel
