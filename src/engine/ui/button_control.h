// ButtonControl: a selectable control that reports clicks and submits.
#pragma once

#include "engine/ui/selectable_control.h"

namespace quorvel {

// A selectable control that reports clicks and submits to its onClick listeners. A submit also
// flashes the pressed state for the fade duration.
class ButtonControl : public SelectableControl, public IPointerClickHandler, public ISubmitHandler {
 public:
  ButtonClickedEvent& onClick() { return m_OnClick; }
  void setOnClick(ButtonClickedEvent onClick) { m_OnClick = std::move(onClick); }

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
  void onDisable() override;

 private:
  void Press();

  ButtonClickedEvent m_OnClick;
};

}  // namespace quorvel
