// ScrollView: a view that moves its content node with drags, along the axes it allows.
//
//   auto& view = viewport.AddComponent<ScrollView>();
//   view.content = &contentNode.AddComponent<UiRect>();
//   view.horizontal = false;                       // scrolls vertically only
//   input.BeginDrag(viewport, data); input.Drag(viewport, data); input.EndDrag(viewport, data);
#pragma once

#include "engine/component.h"
#include "engine/engine_object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_layout.h"

namespace quorvel {

enum class LayoutAxis {
  Horizontal,  // items run left to right
  Vertical,    // items run top to bottom
};

class ScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  WeakRef<UiRect> content;
  bool horizontal{true};
  bool vertical{true};

  [[nodiscard]] bool isDragging() const { return m_dragging; }
  // The content's anchored position after every movement.
  UiEvent<Vector2>& onValueChanged() { return m_onValueChanged; }

  // A drag with the primary button moves the content by each movement on the allowed axes.
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void onDisable() override { m_dragging = false; }

 protected:
  // Moves the content by `delta` on the allowed axes and reports the new position.
  void MoveContent(Vector2 delta);

 private:
  bool m_dragging{false};
  UiEvent<Vector2> m_onValueChanged;
};

}  // namespace quorvel
