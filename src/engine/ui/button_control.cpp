#include "engine/ui/button_control.h"

namespace quorvel {

void ButtonControl::Press() {
  if (!IsActive() || !IsInteractable()) return;
  m_OnClick.Invoke();
}

void ButtonControl::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  Press();
}

void ButtonControl::OnSubmit(BaseEventData&) {
  Press();
  // A listener may have disabled the button or its node.
  if (!IsActive() || !IsInteractable()) return;
  FlashPressed();
}

}  // namespace quorvel
