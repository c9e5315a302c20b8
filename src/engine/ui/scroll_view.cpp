#include "engine/ui/scroll_view.h"

namespace quorvel {

void ScrollView::OnBeginDrag(PointerEventData& data) {
  if (data.button != PointerButton::Primary || !isActiveAndEnabled()) return;
  m_dragging = true;
}

void ScrollView::OnDrag(PointerEventData& data) {
  if (!m_dragging || data.button != PointerButton::Primary || !isActiveAndEnabled()) return;
  MoveContent(data.delta);
}

void ScrollView::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  m_dragging = false;
}

void ScrollView::MoveContent(Vector2 delta) {
  UiRect* rect = content.get();
  if (!rect) return;
  if (horizontal) rect->anchoredPosition.x += delta.x;
  if (vertical) rect->anchoredPosition.y += delta.y;
  m_onValueChanged.Invoke(rect->anchoredPosition);
}

}  // namespace quorvel
