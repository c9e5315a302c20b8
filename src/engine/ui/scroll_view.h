// ScrollView: a view that moves its content node with drags, along the axes it allows, inside the
// bounds that the content's size gives in its parent (the viewport).
//
//   auto& view = viewport.AddComponent<ScrollView>();
//   view.content = &contentNode.AddComponent<UiRect>();   // a child of the viewport
//   view.horizontal = false;                              // scrolls vertically only
//   view.movementType = ScrollMovement::Elastic;          // the default
//   input.BeginDrag(viewport, data); input.Drag(viewport, data); input.EndDrag(viewport, data);
//
// The content's offset is its transform's local position (what UI.GetLocalPosition reads): the
// layout of its rectangle stays where its anchors put it and scrolling moves it from there. Code
// that moves the content itself is held to the same bounds from the next frame.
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

enum class ScrollMovement {
  Unrestricted,  // no bounds
  Elastic,       // may be pulled past the bounds, springs back when let go
  Clamped,       // never past the bounds
};

class ScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  static constexpr float kScrollSeconds = 0.25f;  // an animated scroll-to, in unscaled time

  WeakRef<UiRect> content;
  bool horizontal{true};
  bool vertical{true};
  ScrollMovement movementType{ScrollMovement::Elastic};
  float elasticity{0.1f};  // seconds the spring back to the bounds takes, about
  bool inertia{true};
  float decelerationRate{0.135f};  // share of the velocity kept after one second of gliding

  [[nodiscard]] bool isDragging() const { return m_dragging; }
  // The content's offset from its laid-out place (its transform's local x and y).
  [[nodiscard]] Vector2 contentOffset() const;
  // Offsets that keep the content covering the viewport (a content smaller than the viewport has one,
  // set by its pivot). Unrestricted views still know them, for the normalised position.
  [[nodiscard]] UiBox offsetBounds() const { return OffsetBounds(); }
  // 0..1 on each axis: x 0 shows the left end, y 1 shows the top; 0 where the content does not move.
  [[nodiscard]] Vector2 normalizedPosition() const;
  [[nodiscard]] Vector2 velocity() const { return m_velocity; }

  // Moves the content at once (held to the bounds unless unrestricted), ending any glide.
  void SetContentOffset(Vector2 offset);
  void SetNormalizedPosition(Vector2 position);
  // Glides to the normalised position over kScrollSeconds (at once when `animated` is false).
  void ScrollTo(Vector2 position, bool animated = true);
  void StopMovement();

  // After every movement: the offset.
  UiEvent<Vector2>& onValueChanged() { return m_onValueChanged; }
  // After every movement: the offset and the normalised position.
  UiEvent<Vector2, Vector2>& onScrolled() { return m_onScrolled; }
  // A drag this view takes: when it begins, at each movement, when it ends (after the view's own
  // handling, so listeners read the content where the drag put it).
  UiEvent<const PointerEventData&>& onBeginDrag() { return m_onBeginDrag; }
  UiEvent<const PointerEventData&>& onDragging() { return m_onDrag; }
  UiEvent<const PointerEventData&>& onEndDrag() { return m_onEndDrag; }

  // A drag with the primary button moves the content by each movement on the allowed axes; past the
  // bounds an elastic view follows less and less, a clamped one stops.
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void onFrame() override;
  void onDisable() override;

 protected:
  // Moves the content by `delta` on the allowed axes and reports the new position.
  void MoveContent(Vector2 delta);
  // The bounds of the offset; subclasses whose content has no size of its own give theirs.
  [[nodiscard]] virtual UiBox OffsetBounds() const;
  // Places the content and reports, when it moved.
  void Place(Vector2 offset);

 private:
  bool m_dragging{false};
  Vector2 m_dragRaw;  // where the finger has pulled the content, before the elastic give
  Vector2 m_velocity;
  Vector2 m_lastOffset;
  bool m_haveLast{false};
  bool m_gliding{false};
  float m_glideElapsed{0};
  Vector2 m_glideFrom, m_glideTo;
  UiEvent<Vector2> m_onValueChanged;
  UiEvent<Vector2, Vector2> m_onScrolled;
  UiEvent<const PointerEventData&> m_onBeginDrag, m_onDrag, m_onEndDrag;
};

}  // namespace quorvel
