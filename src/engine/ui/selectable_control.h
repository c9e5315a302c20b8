// SelectableControl: the base of the interactive controls: interactable state, selection state
// with colour or sprite transitions over its target graphic, and the pointer handlers behind them.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/engine_object.h"
#include "engine/frame_task.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace quorvel {

enum class SelectionState {
  Normal,       // interactable, no pointer over it, not selected
  Highlighted,  // the pointer is over it
  Pressed,      // the primary pointer is held on it
  Selected,     // it has the input's selection (keyboard focus)
  Disabled,     // not interactable
};

enum class SelectableTransition {
  None,        // no visual feedback
  ColorTint,   // the target graphic's tint fades to the state's colour
  SpriteSwap,  // the target image shows the state's sprite
};

enum class NavigationMode {
  None,       // never takes the selection
  Automatic,  // takes the selection when pressed
};

// The colour of each state, a multiplier applied to them, and the fade time between them.
struct StateColors {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
  float colorMultiplier{1};
  float fadeDuration{0.1f};
};

// The sprite of each state for SpriteSwap; an empty name shows the image's own sprite.
struct StateSprites {
  std::string highlightedSprite;
  std::string pressedSprite;
  std::string selectedSprite;
  std::string disabledSprite;
};

// Base of interactive controls: the interactable flag, the selection state computed from pointer
// and selection events, and the visual transition to it on a target graphic (by default the graphic
// on the same node, taken at onCreate). Only the primary button presses a control.
class SelectableControl : public Component,
                          public IPointerDownHandler,
                          public IPointerUpHandler,
                          public IPointerEnterHandler,
                          public IPointerExitHandler,
                          public ISelectHandler,
                          public IDeselectHandler {
 public:
  SelectableTransition transition{SelectableTransition::ColorTint};
  StateColors colors;
  StateSprites spriteState;
  WeakRef<Graphic> targetGraphic;
  NavigationMode navigation{NavigationMode::Automatic};

  bool interactable() const { return m_interactable; }
  // A change fades to the new state; turning it off gives up the selection.
  void setInteractable(bool interactable);
  [[nodiscard]] bool IsInteractable() const { return m_interactable; }
  [[nodiscard]] bool IsActive() const { return isActiveAndEnabled(); }

  // The state the control is in now.
  SelectionState currentSelectionState() const;
  // The state last shown (differs from the current one during a submit flash).
  SelectionState visualState() const { return m_visualState; }
  // Shows the current state at once: after code changed the colours, the transition or the target.
  void RefreshState() { DoStateTransition(currentSelectionState(), true); }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect(BaseEventData& data) override;
  void OnDeselect(BaseEventData& data) override;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 protected:
  // Shows `state` on the target graphic: at once, or over colors.fadeDuration of unscaled time.
  virtual void DoStateTransition(SelectionState state, bool instant);
  // The pressed state shown for the fade duration, then the current state again (a submit's flash).
  void FlashPressed();
  bool pointerInside() const { return m_pointerInside; }
  bool pointerDown() const { return m_pointerDown; }
  bool hasSelection() const { return m_hasSelection; }

 private:
  void EvaluateAndTransitionToSelectionState();
  FrameTask OnFinishSubmit();

  bool m_interactable{true};
  bool m_pointerInside{false};
  bool m_pointerDown{false};
  bool m_hasSelection{false};
  WeakRef<UiInput> m_selectedBy;
  SelectionState m_visualState{SelectionState::Normal};
};

}  // namespace quorvel
