// LoopListView: the recycling list view. A scroll list of many items that keeps only enough item
// nodes to fill its viewport and rebinds them as the list scrolls. Each item node carries a
// LoopListItem with the index it shows. Other views may forward their drags to it (it is a plain
// drag handler).
//
//   auto& list = node.AddComponent<LoopListView>();
//   list.onBindItem = [](SceneNode& item, int index) { item.GetComponentInChildren<TextLabel>()->text = Name(index); };
//   list.SetListItemCount(1000);                 // about viewportLength / itemLength nodes exist
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/scene_node.h"
#include "engine/ui/loop_list_item.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/scroll_view.h"

namespace quorvel {

class LoopListView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  LayoutAxis axis{LayoutAxis::Vertical};
  float itemLength{100};      // along the axis
  float viewportLength{400};  // along the axis
  // Fills a reused item node for the item at `index`; the node is under the list's "Content" node.
  std::function<void(SceneNode& item, int index)> onBindItem;
  // As a scroll view's: a released drag glides on, slowed to this share of its speed a second; the
  // list is clamped at its ends (past them there are no items to show).
  bool inertia{true};
  float decelerationRate{0.135f};
  // An item node that stops showing its item (it scrolled out, or the count shrank), before it is
  // bound to another: the author's place to let go of what it held.
  UiEvent<LoopListView&, LoopListItem&>& onItemRecycled() { return m_onItemRecycled; }

  void SetListItemCount(int count);
  [[nodiscard]] int itemCount() const { return m_count; }
  // How far the list is scrolled along its axis: 0 at the first item, clamped to the last page.
  [[nodiscard]] float scrollOffset() const { return m_offset; }
  void SetScrollOffset(float offset);
  // The item nodes in use, in list order, and the index the first one shows.
  [[nodiscard]] std::vector<SceneNode*> shownItems() const;
  [[nodiscard]] int firstShownIndex() const { return m_first; }
  // The item onBindItem fills now; null outside it.
  [[nodiscard]] LoopListItem* itemBeingBound() const { return m_binding; }
  [[nodiscard]] bool isDragging() const { return m_dragging; }
  // Along the axis, in units a second (positive: towards later items).
  [[nodiscard]] float velocity() const { return m_velocity; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void onFrame() override;
  void onDisable() override;

 private:
  void Layout(bool rebindAll);
  SceneNode& Content();

  int m_count{0};
  float m_offset{0};
  int m_first{0};
  bool m_dragging{false};
  float m_velocity{0};
  float m_lastOffset{0};
  WeakRef<SceneNode> m_content;
  std::vector<WeakRef<SceneNode>> m_items;
  std::vector<int> m_boundIndex;
  UiEvent<LoopListView&, LoopListItem&> m_onItemRecycled;
  LoopListItem* m_binding{nullptr};
};

}  // namespace quorvel
