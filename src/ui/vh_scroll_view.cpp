/*
 * OnBeginDrag stores its verdict in mIsSelf, and OnDrag and OnEndDrag only read it, so they rely
 * on that call having come first.
 */
#include "ui/vh_scroll_view.h"

#include <cmath>

namespace quorvel {

// Copied once: changing vertical later doesn't alter how drags are judged.
void VHScrollView::onStart() { mIsVertical = vertical; }

void VHScrollView::OnBeginDrag(PointerEventData& data) {
  const Vector2 d = TouchInput::FirstTouchDelta();
  const float dx = std::fabs(d.x), dy = std::fabs(d.y);
  // For a vertical view, (3, -8) stays here since 3 < 8. A tie such as (5, 5), or no movement,
  // goes to the parent.
  mIsSelf = (mIsVertical && dx < dy) || (!mIsVertical && dx > dy);
  if (mIsSelf) {
    ScrollView::OnBeginDrag(data);
    return;
  }
  if (ScrollView* parent = parentScroll.get()) parent->OnBeginDrag(data);
  if (LoopListView* list = loopView.get()) list->OnBeginDrag(data);
}

void VHScrollView::OnDrag(PointerEventData& data) {
  if (mIsSelf) {
    ScrollView::OnDrag(data);
    return;
  }
  if (ScrollView* parent = parentScroll.get()) parent->OnDrag(data);
  if (LoopListView* list = loopView.get()) list->OnDrag(data);
}

void VHScrollView::OnEndDrag(PointerEventData& data) {
  if (mIsSelf) {
    ScrollView::OnEndDrag(data);
    return;
  }
  if (LoopListView* list = loopView.get()) list->OnEndDrag(data);
  if (ScrollView* parent = parentScroll.get()) parent->OnEndDrag(data);
}

}  // namespace quorvel
