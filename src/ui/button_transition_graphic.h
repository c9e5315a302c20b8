// ButtonTransitionGraphic: tints further graphics (icons, captions) of a button as it is pressed,
// released or made non-interactable, and passes the pointer press and release on to the button.
// Colours left unset (alpha 0) and the fade time come from the button's colour settings. The scene
// data is given at creation, since onCreate reads it:
//
//   node.AddComponent<ButtonTransitionGraphic>(std::vector<TransGraphic>{{&icon, pressed, {}, {}}});
//
// A button on the same node gets pointer events from the input itself; only a button elsewhere
// (the usual case: this on an icon node, the button above it) is passed the events, so no button
// hears one press twice.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/ui/engine_ui.h"

namespace quorvel {

// One graphic to tint and its three colours; alpha 0 means "take the button's".
struct TransGraphic {
  WeakRef<Graphic> targetGraphics;
  Color pressColor{0, 0, 0, 0};
  Color defaultColor{0, 0, 0, 0};
  Color disableColor{0, 0, 0, 0};
};

class ButtonTransitionGraphic : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  explicit ButtonTransitionGraphic(std::vector<TransGraphic> targetGraphics = {}, SelectableControl* button = nullptr)
      : button(button), targetGraphics(std::move(targetGraphics)) {}

  WeakRef<SelectableControl> button;  // default: the selectable control on the same node
  std::vector<TransGraphic> targetGraphics;

  // Fades every graphic to its default (true) or disabled (false) colour; while false, presses give
  // no feedback and are not passed on.
  void setInteractable(bool value);
  [[nodiscard]] bool interactable() const { return mInteractable; }
  [[nodiscard]] float duration() const { return mDuration; }
  // One more graphic after creation (code that builds a screen adds them one by one); its unset
  // colours are the button's, as for those given at creation.
  void AddTarget(TransGraphic entry);

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void onCreate() override;

 private:
  void FadeAll(Color TransGraphic::*which);
  void TakeButtonColors(TransGraphic& entry) const;
  bool PassOn() const;

  bool mInteractable{true};
  float mDuration{0.1f};
};

}  // namespace quorvel
