// Engine UI event interfaces: pointer and submit event data and the handler interfaces a component
// implements to receive them from UiInput.
#pragma once

#include "engine/scene_node.h"
#include "engine/ui/ui_types.h"

namespace quorvel {

enum class PointerButton {
  Primary,    // left mouse button, or a touch
  Secondary,  // right mouse button
  Middle,     // middle mouse button
};

// What every UI event carries: the input that delivers it.
struct BaseEventData {
  UiInput* input{nullptr};
};

struct PointerEventData : BaseEventData {
  static constexpr int kMousePointerId = -1;

  Vector2 position;
  Vector2 delta;  // movement since the last event of this pointer (drags)
  PointerButton button{PointerButton::Primary};
  int clickCount{0};
  double pressTime{0};  // unscaled time of the press
  int pointerId{kMousePointerId};
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
// A release over the node that received the press.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
// A drag: begin once the pressed pointer moves, drag per movement, end at the release.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
// The keyboard's or controller's activate action on the selected node.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& data) = 0;
};
// Esc in the window (the back key on a phone), before it means "leave": an open panel closes,
// answering as its own cancel would. Panels over others (escapeOrder higher) are asked first; the
// first that takes the key (true) ends it.
class IEscapeHandler {
 public:
  virtual ~IEscapeHandler() = default;
  virtual bool OnEscape() = 0;
  [[nodiscard]] virtual int escapeOrder() const { return 0; }
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& data) = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& data) = 0;
};

}  // namespace quorvel
