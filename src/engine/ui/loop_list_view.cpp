/*
 * Shows a long list through a small pool of item nodes. A new count, a new offset, a drag and a
 * glide all end in Layout, which clamps the offset, grows the pool, then places the nodes and
 * binds them to items. m_items and m_boundIndex run in parallel: entry i of the second is the
 * index node i was last bound to, or -1. While a drag lasts, onFrame turns the change of offset
 * into a velocity, and after the release it spends that velocity through SetScrollOffset.
 */
#include "engine/ui/loop_list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace quorvel {

namespace {
constexpr int kMaxPooledItems = 1024;  // a tiny item length must not make a node per pixel
}

// The content lies along the view's start edge (its top, or its left), so the first item starts
// where the view does.
SceneNode& LoopListView::Content() {
  if (SceneNode* c = m_content.get()) return *c;
  SceneNode& c = engine().CreateNode("Content", &node());
  auto& rect = c.AddComponent<UiRect>();
  const bool vertical = axis == LayoutAxis::Vertical;
  rect.anchorMin = vertical ? Vector2{0, 1} : Vector2{0, 0};
  rect.anchorMax = vertical ? Vector2{1, 1} : Vector2{0, 1};
  rect.sizeDelta = {};
  m_content = &c;
  return c;
}

// A new count rebinds the nodes still showing the same index too, as the data behind them may
// differ; scrolling rebinds just those whose index changed.
void LoopListView::SetListItemCount(int count) {
  m_count = std::max(0, count);
  Layout(true);
}

void LoopListView::SetScrollOffset(float offset) {
  m_offset = offset;
  Layout(false);
}

std::vector<SceneNode*> LoopListView::shownItems() const {
  std::vector<SceneNode*> out;
  for (const auto& item : m_items)
    if (SceneNode* n = item.get(); n && n->activeSelf()) out.push_back(n);
  return out;
}

void LoopListView::Layout(bool rebindAll) {
  const float length = itemLength > 0 ? itemLength : 1;
  const float maxOffset = std::max(0.0f, m_count * length - viewportLength);
  // Written as a negation so that NaN also becomes 0.
  if (!(m_offset >= 0)) m_offset = 0;
  m_offset = std::min(m_offset, maxOffset);
  // One node more than fits, for a view that starts mid-item: a viewport of 400 with items of 100
  // takes 4 + 1 = 5 nodes.
  const int wanted = std::min({m_count, static_cast<int>(std::ceil(std::max(0.0f, viewportLength) / length)) + 1, kMaxPooledItems});
  SceneNode& content = Content();
  while (static_cast<int>(m_items.size()) < wanted) {
    SceneNode& item = engine().CreateNode("Item" + std::to_string(m_items.size()), &content);
    // As long as an item along the axis, as wide as the view across it.
    auto& rect = item.AddComponent<UiRect>();
    const bool vertical = axis == LayoutAxis::Vertical;
    rect.anchorMin = vertical ? Vector2{0, 0.5f} : Vector2{0.5f, 0};
    rect.anchorMax = vertical ? Vector2{1, 0.5f} : Vector2{0.5f, 1};
    rect.sizeDelta = vertical ? Vector2{0, length} : Vector2{length, 0};
    item.AddComponent<LoopListItem>();
    m_items.emplace_back(&item);
    m_boundIndex.push_back(-1);
  }
  // Held back near the end so that the whole pool has items: with 10 items of 100, a viewport of
  // 400 and offset 600, the floor gives 6, but 5 nodes must start at 5.
  m_first = std::clamp(static_cast<int>(std::floor(m_offset / length)), 0, std::max(0, m_count - wanted));
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    SceneNode* item = m_items[i].get();
    if (!item) continue;
    const int index = m_first + static_cast<int>(i);
    const bool shown = static_cast<int>(i) < wanted && index < m_count;
    LoopListItem* slot = item->GetComponent<LoopListItem>();
    // Listeners run before the slot's index changes, so they still read the item being let go.
    if (m_boundIndex[i] >= 0 && (!shown || rebindAll || m_boundIndex[i] != index)) {
      if (slot) m_onItemRecycled.Invoke(*this, *slot);
      if (!(item = m_items[i].get())) continue;  // a listener destroyed it
    }
    item->setActive(shown);
    if (!shown) {
      m_boundIndex[i] = -1;
      if (slot) slot->setItemIndex(-1);
      continue;
    }
    // Item 3 of length 100 at offset 250 gets 300 - 250 + 50 = 100, which is below the start edge
    // in a vertical list, hence the minus sign.
    const float along = index * length - m_offset + length / 2;  // the item's centre
    item->transform().localPosition = axis == LayoutAxis::Vertical ? Vector3{0, -along, 0} : Vector3{along, 0, 0};
    if (rebindAll || m_boundIndex[i] != index) {
      m_boundIndex[i] = index;
      if (slot) slot->setItemIndex(index);
      if (onBindItem) {
        m_binding = slot;
        try {
          onBindItem(*item, index);
        } catch (...) {
          // Cleared on a throw as well, so itemBeingBound is null outside the callback.
          m_binding = nullptr;
          throw;
        }
        m_binding = nullptr;
      }
    }
  }
}

void LoopListView::OnBeginDrag(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  m_dragging = true;
  m_velocity = 0;
  m_lastOffset = m_offset;
}

void LoopListView::OnDrag(PointerEventData& data) {
  if (!m_dragging || data.button != PointerButton::Primary) return;
  // Content follows the finger: up (y grows) shows later items, and so does left.
  SetScrollOffset(m_offset + (axis == LayoutAxis::Vertical ? data.delta.y : -data.delta.x));
}

void LoopListView::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  m_dragging = false;
  if (!inertia) m_velocity = 0;
}

void LoopListView::onDisable() {
  m_dragging = false;
  m_velocity = 0;
}

void LoopListView::onFrame() {
  const float dt = static_cast<float>(engine().unscaledDeltaTime());
  if (!(dt > 0)) return;
  if (m_dragging) {
    // The scroll view's smoothing: a finger held still before letting go stops the list.
    const float measured = (m_offset - m_lastOffset) / dt;
    m_velocity += (measured - m_velocity) * std::min(1.0f, dt * 10);
    m_lastOffset = m_offset;
    return;
  }
  if (m_velocity == 0) return;
  // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135, a speed of
  // 1000 is 135 after one second.
  m_velocity *= std::pow(Clamp01(decelerationRate), dt);
  if (std::fabs(m_velocity) < 1.0f) m_velocity = 0;
  const float before = m_offset;
  SetScrollOffset(m_offset + m_velocity * dt);
  // Layout clamped the step away entirely, so the rest of the glide is dropped.
  if (m_offset == before) m_velocity = 0;  // at an end
  m_lastOffset = m_offset;
}

}  // namespace quorvel
