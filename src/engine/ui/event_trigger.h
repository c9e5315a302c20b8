// EventTrigger: the engine component that calls listeners for UI events of given kinds on its node.
// Each entry names one event kind and holds the listeners for it, called in the order added. The
// pointer, selection and submit events that UiInput delivers to the node reach it as well.
//
//   auto& trigger = node.AddComponent<EventTrigger>();
//   trigger.triggers.push_back({UiEventKind::PointerClick, {[](const UiEventData& e) { Click(e.x, e.y); }}});
//   trigger.Invoke(UiEventKind::PointerClick, UiEventData{UiEventKind::PointerClick, 10, 20, 0});
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

// UI event kinds; the codes are what hot-fix code passes.
enum class UiEventKind : int {
  PointerEnter = 0,  // the pointer entered the node's area
  PointerExit = 1,   // the pointer left it
  PointerDown = 2,   // pressed on it
  PointerUp = 3,     // released after a press on it
  PointerClick = 4,  // pressed and released on it
  Drag = 5,          // moved while pressed, after a drag began
  Drop = 6,          // a drag ended over it
  Scroll = 7,        // a scroll wheel or gesture over it
  Select = 8,        // became the selected control
  Deselect = 9,      // stopped being the selected control
  BeginDrag = 10,    // a drag began on it
  EndDrag = 11,      // a drag that began on it ended
  Submit = 12,       // a submit action while selected
  Cancel = 13,       // a cancel action while selected
};

// What a listener learns about one UI event.
struct UiEventData {
  UiEventKind kind{UiEventKind::PointerClick};
  float x{0};  // pointer position in screen pixels
  float y{0};
  int pointerId{0};
};

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler {
 public:
  using Callback = std::function<void(const UiEventData&)>;

  struct Entry {
    UiEventKind eventID{UiEventKind::PointerClick};
    std::vector<Callback> callback{};
  };

  // Calls every listener of every entry of that kind, in order. A listener added while the event
  // is delivered waits for the next one.
  void Invoke(UiEventKind kind, const UiEventData& data);

  std::vector<Entry> triggers{};

  void OnPointerEnter(PointerEventData& data) override { Invoke(UiEventKind::PointerEnter, From(UiEventKind::PointerEnter, data)); }
  void OnPointerExit(PointerEventData& data) override { Invoke(UiEventKind::PointerExit, From(UiEventKind::PointerExit, data)); }
  void OnPointerDown(PointerEventData& data) override { Invoke(UiEventKind::PointerDown, From(UiEventKind::PointerDown, data)); }
  void OnPointerUp(PointerEventData& data) override { Invoke(UiEventKind::PointerUp, From(UiEventKind::PointerUp, data)); }
  void OnPointerClick(PointerEventData& data) override { Invoke(UiEventKind::PointerClick, From(UiEventKind::PointerClick, data)); }
  void OnSelect(BaseEventData&) override { Invoke(UiEventKind::Select, UiEventData{UiEventKind::Select}); }
  void OnDeselect(BaseEventData&) override { Invoke(UiEventKind::Deselect, UiEventData{UiEventKind::Deselect}); }
  void OnSubmit(BaseEventData&) override { Invoke(UiEventKind::Submit, UiEventData{UiEventKind::Submit}); }

 private:
  static UiEventData From(UiEventKind kind, const PointerEventData& data) {
    return UiEventData{kind, data.position.x, data.position.y, data.pointerId};
  }
};

}  // namespace quorvel
