// Engine UI kinds: colours, fonts with per-character metrics, UI rectangles and canvases, graphics
// with colour cross-fade (text labels, images), and the interactive controls (selectable, button,
// toggle, slider) with their pointer-event handlers. Drawing is not here: a renderer (terminal or
// window) reads these components' state; UiInput (ui_input.h) delivers pointer and submit events.
//
//   auto& label = node.AddComponent<TextLabel>();
//   label.text = "正在检查更新"; label.fontSize = 28; label.rectWidth = 400;
//   auto& button = buttonNode.AddComponent<ButtonControl>();   // tints the graphic on its node
//   button.onClick().AddListener([] { /* ... */ });
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine_object.h"
#include "platform/engine/frame_task.h"
#include "platform/engine/scene_node.h"

namespace quorvel {

class UiInput;

// A colour of four 8-bit channels.
struct Color32 {
  std::uint8_t r{0}, g{0}, b{0}, a{255};
  bool operator==(const Color32&) const = default;
};

// A colour of four float channels in [0, 1].
struct Color {
  float r{0}, g{0}, b{0}, a{1};
  bool operator==(const Color&) const = default;
};
// Channel by channel, alpha included.
inline Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
inline Color operator*(const Color& x, float f) { return {x.r * f, x.g * f, x.b * f, x.a * f}; }
// t is clamped to [0, 1]; t = 1 gives `to` exactly.
Color LerpColor(const Color& from, const Color& to, float t);

struct Vector2 {
  float x{0}, y{0};
  bool operator==(const Vector2&) const = default;
};

// Glyph metrics of a font. A font may lack information for a character until it was prepared at
// that size (as dynamic fonts in engines do).
class Font {
 public:
  virtual ~Font() = default;
  // Makes the characters of `text` available at `size` in the normal style.
  virtual void RequestCharacters(std::u16string_view text, int size) = 0;
  // The advance width of a character at `size`, or nullopt when the font has no information for it.
  virtual std::optional<int> GetCharacterAdvance(char16_t c, int size) const = 0;
};

// A font whose advances are fixed: `size` for CJK and full-width characters, half of it for the
// rest, unless overridden per character. Characters become known once requested.
class FixedAdvanceFont final : public Font {
 public:
  void RequestCharacters(std::u16string_view text, int size) override;
  std::optional<int> GetCharacterAdvance(char16_t c, int size) const override;
  void SetAdvance(char16_t c, int advance) { m_overrides[c] = advance; }

 private:
  std::unordered_map<char16_t, int> m_overrides;
  std::unordered_map<int, std::u16string> m_prepared;  // size -> characters prepared
};

// ---------------------------------------------------------------------------------------------
// Events

// An event of listeners taking Args, invoked in order of addition. Listeners added or removed while
// it is invoked take effect from the next invocation.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  ListenerId AddListener(Listener listener) {
    const ListenerId id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
  }
  bool RemoveListener(ListenerId id) {
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
      if (it->first == id) {
        m_listeners.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() { m_listeners.clear(); }
  [[nodiscard]] std::size_t listenerCount() const { return m_listeners.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = m_listeners;
    for (const auto& [id, listener] : snapshot)
      if (listener) listener(args...);
  }

 private:
  std::vector<std::pair<ListenerId, Listener>> m_listeners;
  ListenerId m_nextId{1};
};

// Click listeners of buttons.
using ButtonClickedEvent = UiEvent<>;

// ---------------------------------------------------------------------------------------------
// Layout: rectangles, canvases, layers

// The rectangle of a UI node relative to its parent's: anchors as fractions of the parent's
// rectangle, the size beyond the anchored area, the offset of the pivot from the anchors.
class UiRect : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};
};

enum class CanvasRenderMode {
  ScreenSpaceOverlay,  // drawn over everything, in screen pixels
  ScreenSpaceCamera,   // drawn at a distance in front of a camera
  WorldSpace,          // placed in the scene like any object
};

// The root of a UI tree: its descendants are laid out in and drawn by it.
class UiCanvas : public Component {
 public:
  CanvasRenderMode renderMode{CanvasRenderMode::ScreenSpaceOverlay};
  int sortingOrder{0};
};

enum class CanvasScaleMode {
  ConstantPixelSize,      // one UI unit is scaleFactor pixels
  ScaleWithScreenSize,    // scaled so referenceResolution fills the screen
};

// How a canvas's units map to screen pixels.
class UiCanvasScaler : public Component {
 public:
  CanvasScaleMode scaleMode{CanvasScaleMode::ConstantPixelSize};
  float scaleFactor{1};
  Vector2 referenceResolution{800, 600};
};

// Lets pointer input hit the graphics of its canvas (those with raycastTarget).
class UiRaycaster : public Component {
 public:
  bool ignoreReversedGraphics{true};
};

// The index of a named layer: "Default" 0, "UI" 5; -1 for a name no layer has.
[[nodiscard]] int NameToLayer(std::string_view name);

// ---------------------------------------------------------------------------------------------
// Graphics

// Something drawn in a UI tree. Drawn in `color` multiplied by a tint that controls cross-fade
// (state feedback), so code that sets `color` and a control that tints do not fight. A cross-fade
// advances in onFrame, from the frame after it starts; a graphic that is not active and enabled
// takes the target at once. Subclasses that override onFrame or onDisable call these first.
class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget{true};

  const Color& tint() const { return m_tint; }
  void setTint(const Color& tint);  // at once, ending a cross-fade
  Color displayedColor() const { return color * m_tint; }

  // Fades the tint to `target` over `duration` seconds of unscaled (ignoreTimeScale) or game time.
  // Channels not selected keep their value. A tint already at `target` ends any fade and stays.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  [[nodiscard]] bool fading() const { return m_fade.active; }
  const Color& fadeTarget() const { return m_fade.active ? m_fade.to : m_tint; }

  void onFrame() override;
  void onDisable() override;

 private:
  struct Fade {
    bool active{false};
    Color from, to;
    float duration{0};
    float elapsed{0};
    bool ignoreTimeScale{true};
    bool rgb{true}, alpha{true};
    std::int64_t startFrame{0};
  };
  void ApplyFade(float t);

  Color m_tint{1, 1, 1, 1};
  Fade m_fade;
};

enum class TextAlignment {
  UpperLeft,     // top edge, left
  UpperCenter,   // top edge, centred
  UpperRight,    // top edge, right
  MiddleLeft,    // vertically centred, left
  MiddleCenter,  // centred both ways
  MiddleRight,   // vertically centred, right
  LowerLeft,     // bottom edge, left
  LowerCenter,   // bottom edge, centred
  LowerRight,    // bottom edge, right
};

// A text label: the text (rich-text tags kept in it, the renderer interprets them when richText),
// font, font size, alignment and the width of its rectangle. Its colour is the graphic's.
class TextLabel : public Graphic {
 public:
  std::string text;
  int fontSize{14};
  Font* font{nullptr};
  float rectWidth{0};
  TextAlignment alignment{TextAlignment::UpperLeft};
  bool richText{true};
};

enum class ImageType {
  Simple,  // the sprite stretched over the rectangle
  Sliced,  // nine-slice: borders kept, centre stretched
  Tiled,   // repeated over the rectangle
  Filled,  // only fillAmount of it shown (progress bars, radial timers)
};

// An image: a sprite (or texture) by name, tinted by the graphic's colour.
class ImageView : public Graphic {
 public:
  std::string sprite;
  // Shown instead of `sprite` when not empty (controls swap sprites per state through it).
  std::string overrideSprite;
  ImageType type{ImageType::Simple};
  bool preserveAspect{false};

  const std::string& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
  float fillAmount() const { return m_fillAmount; }
  void setFillAmount(float amount);  // clamped to [0, 1]

 private:
  float m_fillAmount{1};
};

// ---------------------------------------------------------------------------------------------
// Pointer and submit events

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
// The keyboard's or controller's activate action on the selected node.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& data) = 0;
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

// ---------------------------------------------------------------------------------------------
// Controls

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

// A selectable control that reports clicks and submits to its onClick listeners. A submit also
// flashes the pressed state for the fade duration.
class ButtonControl : public SelectableControl, public IPointerClickHandler, public ISubmitHandler {
 public:
  ButtonClickedEvent& onClick() { return m_OnClick; }
  void setOnClick(ButtonClickedEvent onClick) { m_OnClick = std::move(onClick); }

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
  void onDisable() override;

 private:
  void Press();

  ButtonClickedEvent m_OnClick;
};

enum class ToggleTransition {
  None,  // the check graphic appears and disappears at once
  Fade,  // the check graphic fades in and out
};

// A selectable control with an on/off state that a click or submit flips; the check graphic shows
// while on.
class ToggleControl : public SelectableControl, public IPointerClickHandler, public ISubmitHandler {
 public:
  static constexpr float kCheckFadeSeconds = 0.1f;

  ToggleTransition toggleTransition{ToggleTransition::Fade};
  WeakRef<Graphic> graphic;  // the check graphic

  bool isOn() const { return m_isOn; }
  void setIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  UiEvent<bool>& onValueChanged() { return m_onValueChanged; }

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
  void onEnable() override;

 private:
  void Set(bool on, bool notify);
  void InternalToggle();
  void PlayEffect(bool instant);

  bool m_isOn{false};
  UiEvent<bool> m_onValueChanged;
};

// A selectable control holding a value from 0 to 1 (a progress bar when not interactable).
class SliderControl : public SelectableControl {
 public:
  float value() const { return m_value; }
  // Clamped to [0, 1] (NaN counts as 0); listeners hear only real changes.
  void setValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  UiEvent<float>& onValueChanged() { return m_onValueChanged; }

 private:
  void Set(float value, bool notify);

  float m_value{0};
  UiEvent<float> m_onValueChanged;
};

}  // namespace quorvel
