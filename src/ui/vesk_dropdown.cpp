/*
 * Opening the list replaces the listeners on its item toggles, so a pick goes through
 * OnSelectItemEx, which sets the value, hides the list and reports the closing. Show has to run
 * before ShowPanel, which looks the list up by its path and does nothing when it isn't there.
 */
#include "ui/vesk_dropdown.h"

namespace quorvel {

void VeskDropdown::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  if (!IsActive() || !IsInteractable()) return;
  const bool wasShown = IsShow;
  IsShow = !IsShow;
  if (wasShown) {
    Hide();
  } else {
    Show();
    ShowPanel();
  }
  if (OnShow) OnShow(IsShow);
}

void VeskDropdown::ShowPanel() {
  mToggleRoot = node().FindChild("Dropdown List/Viewport/Content");
  SceneNode* root = mToggleRoot.get();
  if (!root) return;
  std::vector<ToggleControl*> toggles;
  std::vector<SceneNode*> pending{root};
  while (!pending.empty()) {
    SceneNode* n = pending.back();
    pending.pop_back();
    if (n->destroyed() || !n->activeInHierarchy()) continue;
    for (ToggleControl* t : n->GetComponents<ToggleControl>()) toggles.push_back(t);
    // Pushed in reverse so that the first child is popped first, which keeps the toggles in
    // hierarchy order.
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) pending.push_back(it->get());
  }
  for (ToggleControl* t : toggles) {
    t->onValueChanged().RemoveAllListeners();
    // Reset between removing the old listeners and adding the new one, so it can't count as a
    // pick.
    t->setIsOn(false);
    WeakRef<ToggleControl> weak(t);
    WeakRef<VeskDropdown> self(this);
    t->onValueChanged().AddListener([self, weak](bool) {
      VeskDropdown* me = self.get();
      ToggleControl* toggle = weak.get();
      if (me && toggle) me->OnSelectItemEx(*toggle);
    });
  }
}

void VeskDropdown::OnSelectItemEx(ToggleControl& toggle) {
  if (!toggle.isOn()) {
    toggle.setIsOn(true);  // comes back here with the toggle on
    return;
  }
  // Sibling 3 is item 2; sibling 0 gives -1 and is ignored.
  const int index = toggle.node().siblingIndex() - 1;  // the template copy comes first
  if (index < 0) return;
  if (index == value() && AlwaysCallback) onValueChanged().Invoke(index);
  else setValue(index);
  Hide();
  if (OnShow) OnShow(false);
}

}  // namespace quorvel
