/*
 * Turns a scroll view into a wheel that comes to rest on an item. Selection changes go through
 * Select, which stores the index, places the content and, if asked, reports it. An animated turn
 * is a start offset, a target index and an elapsed time that onFrame eases along; the selected
 * index changes only when the turn ends. onFrame replaces the base class's frame step, so its
 * velocity and spring play no part here.
 */
#include "engine/ui/picker_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace quorvel {

void PickerWheel::setLayoutAxis(LayoutAxis axis) {
  m_axis = axis;
  horizontal = axis == LayoutAxis::Horizontal;
  vertical = axis == LayoutAxis::Vertical;
  Select(m_selected, false);
}

void PickerWheel::onCreate() {
  horizontal = false;  // vertical until told otherwise
  inertia = false;     // a released wheel glides to an item instead
  if (!content) content = &engine().CreateNode("Content", &node()).AddComponent<UiRect>();
}

SceneNode* PickerWheel::contentNode() const {
  UiRect* rect = content.get();
  return rect ? &rect->node() : nullptr;
}

// An empty wheel is handled apart because std::clamp needs its upper limit not to be below the
// lower one.
int PickerWheel::Clamp(int index) const { return m_count == 0 ? 0 : std::clamp(index, 0, m_count - 1); }

Vector2 PickerWheel::PositionOf(int index) const {
  // The content moves the other way the items run: item i sits at the centre when moved by i items.
  return m_axis == LayoutAxis::Vertical ? Vector2{0, index * itemLength} : Vector2{-index * itemLength, 0};
}

// Five items of 40 span 0 to 160 on y, or -160 to 0 on x, matching PositionOf.
UiBox PickerWheel::OffsetBounds() const {
  const float last = static_cast<float>(std::max(0, m_count - 1)) * itemLength;
  return m_axis == LayoutAxis::Vertical ? UiBox{{0, 0}, {0, last}} : UiBox{{-last, 0}, {0, 0}};
}

void PickerWheel::setItemCount(int count) {
  m_count = std::clamp(count, 0, kMaxItems);
  m_initial = Clamp(m_initial);
  if (Clamp(m_selected) != m_selected) Select(Clamp(m_selected), false);
  RefreshItems();
}

void PickerWheel::setInitialItemIndex(int index) {
  m_initial = Clamp(index);
  // Otherwise onFrame would carry the wheel on to the earlier target.
  m_animating = false;
  Select(m_initial, false);
}

void PickerWheel::ScrollToItem(int index, bool animated) {
  index = Clamp(index);
  UiRect* rect = content.get();
  if (!animated || !rect || !isActiveAndEnabled()) {
    m_animating = false;
    Select(index, true);
    return;
  }
  m_animating = true;
  m_target = index;
  m_elapsed = 0;
  // Starting from the present offset lets a call in mid-turn redirect the wheel without a jump.
  m_from = contentOffset();
}

void PickerWheel::Select(int index, bool report) {
  m_selected = index;
  Place(PositionOf(index));
  if (report) m_onItemSelected.Invoke(index);
}

void PickerWheel::onFrame() {
  if (!m_animating) return;
  m_elapsed += static_cast<float>(engine().unscaledDeltaTime());
  const float t = Ease(TweenEase::OutQuad, m_elapsed / kItemSeconds);
  const Vector2 to = PositionOf(m_target);
  Place({m_from.x + (to.x - m_from.x) * t, m_from.y + (to.y - m_from.y) * t});
  if (m_elapsed >= kItemSeconds) {
    // Cleared before Select reports, so a listener may start another turn and keep it.
    m_animating = false;
    Select(m_target, true);
  }
}

void PickerWheel::OnEndDrag(PointerEventData& data) {
  // Read first, because the base method clears the drag flag.
  const bool wasDragging = isDragging();
  ScrollView::OnEndDrag(data);
  if (!wasDragging || !content || !(itemLength > 0)) return;
  const Vector2 at = contentOffset();
  const float along = m_axis == LayoutAxis::Vertical ? at.y : -at.x;
  const float nearest = std::round(along / itemLength);
  // Limited while still a float, since converting an out-of-range float to int is undefined;
  // ScrollToItem does the exact clamping. An offset of 95 with items of 40 is 2.375, so item 2.
  ScrollToItem(std::isfinite(nearest) ? static_cast<int>(std::clamp(nearest, -1.0f, static_cast<float>(kMaxItems))) : m_selected, true);
}

void PickerWheel::RefreshItems() {
  m_captions.clear();
  m_captions.reserve(static_cast<std::size_t>(m_count));
  for (int i = 0; i < m_count; ++i) m_captions.push_back(captionProvider ? captionProvider(i) : std::to_string(i));
}

}  // namespace quorvel
