/*
 * Runs a dropdown whose list exists only while it is open. A click or submit on the header reaches
 * Show, which builds fresh nodes with one toggle per option; a toggle change leads to
 * OnSelectItem, which turns the item's place among its siblings into an index, sets the value and
 * hides the list. The order of the content's children is therefore part of the logic.
 */
#include "engine/ui/dropdown_control.h"

#include <algorithm>

#include "engine/engine.h"

namespace quorvel {

void DropdownControl::Set(int value, bool notify) {
  // With three options, 7 becomes 2 and -1 becomes 0. An empty list is handled apart because
  // std::clamp needs an upper bound no lower than 0.
  const int clamped = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
  // An unchanged index returns before the caption is refreshed, so code that edits the options and
  // keeps the index must call RefreshShownValue itself.
  if (clamped == m_value) return;
  m_value = clamped;
  RefreshShownValue();
  if (notify) m_onValueChanged.Invoke(m_value);
}

void DropdownControl::RefreshShownValue() {
  if (TextLabel* caption = captionText.get())
    caption->text = m_value >= 0 && m_value < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(m_value)].text : "";
}

void DropdownControl::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  if (!IsActive() || !IsInteractable()) return;
  Show();
}

void DropdownControl::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  Show();
}

void DropdownControl::onDisable() {
  SelectableControl::onDisable();
  Hide();
}

SceneNode& DropdownControl::BuildItem(SceneNode& content, const std::string& name, const DropdownOption* option) {
  // Without a template item the new item keeps its components' default look.
  SceneNode* templateItem = templateNode ? templateNode->FindChild("Viewport/Content/Item") : nullptr;
  SceneNode& item = engine().CreateNode(name, &content);
  item.AddComponent<UiRect>();
  auto& toggle = item.AddComponent<ToggleControl>();
  if (templateItem) {
    item.transform() = templateItem->transform();
    if (const auto* look = templateItem->GetComponent<ToggleControl>()) {
      toggle.transition = look->transition;
      toggle.colors = look->colors;
      toggle.toggleTransition = look->toggleTransition;
    }
  }
  SceneNode& labelNode = engine().CreateNode("Item Label", &item);
  labelNode.AddComponent<UiRect>();
  auto& label = labelNode.AddComponent<TextLabel>();
  if (SceneNode* lookNode = templateItem ? templateItem->FindChild("Item Label") : nullptr)
    if (const auto* look = lookNode->GetComponent<TextLabel>()) {
      label.fontSize = look->fontSize;
      label.font = look->font;
      label.color = look->color;
      label.alignment = look->alignment;
    }
  if (option) label.text = option->text;
  return item;
}

void DropdownControl::Show() {
  if (IsExpanded() || destroyed()) return;
  if (!templateNode) {
    engine().log().Write(LogType::Error, "DropdownControl on '" + node().name() + "' has no template; the list cannot open");
    return;
  }
  SceneNode& list = engine().CreateNode("Dropdown List", &node());
  list.AddComponent<UiRect>();
  m_list = &list;
  SceneNode& viewport = engine().CreateNode("Viewport", &list);
  viewport.AddComponent<UiRect>();
  SceneNode& content = engine().CreateNode("Content", &viewport);
  content.AddComponent<UiRect>();
  // This inactive copy takes sibling place 0, so option i sits at place i + 1.
  BuildItem(content, "Item", nullptr).setActive(false);
  for (std::size_t i = 0; i < options.size(); ++i) {
    SceneNode& item = BuildItem(content, "Item " + std::to_string(i) + ": " + options[i].text, &options[i]);
    auto* toggle = item.GetComponent<ToggleControl>();
    // Set silently and before the listener is added, so opening the list does not count as a
    // choice.
    toggle->SetIsOnWithoutNotify(static_cast<int>(i) == m_value);
    WeakRef<ToggleControl> weak(toggle);
    toggle->onValueChanged().AddListener([this, weak](bool) {
      if (ToggleControl* t = weak.get()) OnSelectItem(*t);
    });
  }
}

void DropdownControl::Hide() {
  if (SceneNode* list = m_list.get()) engine().Destroy(*list);
  // Cleared here so that IsExpanded is false at once and Show can build a new list.
  m_list.reset();
}

void DropdownControl::OnSelectItem(ToggleControl& toggle) {
  // Tapping the item already chosen switches its toggle off; it is switched back on, and the list
  // closes with the value unchanged.
  if (!toggle.isOn()) toggle.setIsOn(true);
  const int index = toggle.node().siblingIndex() - 1;  // the template copy comes first
  if (index < 0) return;
  setValue(index);
  Hide();
}

}  // namespace quorvel
