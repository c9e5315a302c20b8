/*
 * Turns pointer, selection and submit events into what a control shows, and steps the colour fades
 * that show it. Event handlers set flags on SelectableControl, currentSelectionState ranks those
 * flags into one state, and DoStateTransition paints that state as a tint or an override sprite on
 * the target graphic. Tints go through Graphic::CrossFadeColor, which only records the fade;
 * onFrame advances it, so a graphic without frames jumps straight to the end colour. Toggles add a
 * second graphic whose alpha follows the on/off value, while sliders just clamp, store and notify.
 */
#include "platform/engine_ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui_input.h"

namespace quorvel {

namespace {
// Tests single UTF-16 units, so the halves of a surrogate pair match no range and count as narrow.
bool IsWide(char16_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

// NaN is tested first because std::clamp's comparisons are all false for it and would hand it
// back.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Color LerpColor(const Color& from, const Color& to, float t) {
  t = Clamp01(t);
  // Returns the end colour itself, as the sum below could round slightly off and fail the equality
  // test in CrossFadeColor.
  if (t >= 1) return to;
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// Characters are kept per size, each once; preparing a text at size 28 does nothing for size 30.
void FixedAdvanceFont::RequestCharacters(std::u16string_view text, int size) {
  auto& prepared = m_prepared[size];
  for (char16_t c : text)
    if (prepared.find(c) == std::u16string::npos) prepared.push_back(c);
}

// Gives no value until RequestCharacters has named this character at this very size. An override
// is returned as it stands, whatever the size; otherwise size 28 gives 28 for a wide character and
// 14 for a narrow one.
std::optional<int> FixedAdvanceFont::GetCharacterAdvance(char16_t c, int size) const {
  auto it = m_prepared.find(size);
  if (it == m_prepared.end() || it->second.find(c) == std::u16string::npos) return std::nullopt;
  if (auto o = m_overrides.find(c); o != m_overrides.end()) return o->second;
  return IsWide(c) ? size : size / 2;
}

int NameToLayer(std::string_view name) {
  if (name == "Default") return 0;
  if (name == "UI") return 5;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Graphic

void Graphic::setTint(const Color& tint) {
  // A running fade must end here, or the next onFrame would overwrite the new tint.
  m_fade.active = false;
  m_tint = tint;
}

// Fades from the tint shown now, so a fade that interrupts another carries on without a jump.
void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (!useRGB && !useAlpha) return;
  // Already at the target: a running fade is dropped too, since it would carry the tint away
  // again.
  if (m_tint == target) {
    m_fade.active = false;
    return;
  }
  m_fade = Fade{true, m_tint, target, duration, 0, ignoreTimeScale, useRGB, useAlpha, 0};
  // Nothing would step a fade on a graphic that gets no frames.
  if (!(duration > 0) || !isActiveAndEnabled()) {
    // A NaN duration also lands here, so onFrame only divides by durations above zero.
    ApplyFade(1);
    m_fade.active = false;
    return;
  }
  m_fade.startFrame = engine().frameCount();
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // Starting from the current tint makes the equality test in CrossFadeColor depend on alpha
  // alone.
  Color target = m_tint;
  target.a = alpha;
  CrossFadeColor(target, duration, ignoreTimeScale, true, false);
}

void Graphic::ApplyFade(float t) {
  Color c = LerpColor(m_fade.from, m_fade.to, t);
  if (!m_fade.rgb) c.r = m_fade.from.r, c.g = m_fade.from.g, c.b = m_fade.from.b;
  if (!m_fade.alpha) c.a = m_fade.from.a;
  m_tint = c;
}

void Graphic::onFrame() {
  // The frame in which a fade starts does not advance it: its duration counts from the next one.
  if (!m_fade.active || engine().frameCount() <= m_fade.startFrame) return;
  // With duration 0.2 and frames of 0.05, a fade begun in frame 10 skips that frame, is a quarter
  // done in frame 11 and ends in frame 14.
  const double dt = m_fade.ignoreTimeScale ? engine().unscaledDeltaTime() : engine().deltaTime();
  m_fade.elapsed += static_cast<float>(dt);
  const float t = m_fade.elapsed / m_fade.duration;
  ApplyFade(t);
  if (t >= 1) m_fade.active = false;
}

// The tint stays where the fade had got to, and enabling again does not resume it.
void Graphic::onDisable() { m_fade.active = false; }

void ImageView::setFillAmount(float amount) { m_fillAmount = Clamp01(amount); }

// ---------------------------------------------------------------------------------------------
// SelectableControl

void SelectableControl::onCreate() {
  // A graphic assigned beforehand is kept; the one on this node is only the fallback.
  if (!targetGraphic) targetGraphic = node().GetComponent<Graphic>();
}

void SelectableControl::onEnable() {
  m_pointerDown = false;
  DoStateTransition(currentSelectionState(), true);
}

// Clears the look directly, because DoStateTransition returns early once the node is inactive. The
// zero duration makes the white tint apply at once.
void SelectableControl::onDisable() {
  m_pointerInside = false;
  m_pointerDown = false;
  m_hasSelection = false;
  m_visualState = SelectionState::Normal;
  if (Graphic* g = targetGraphic.get()) {
    if (transition == SelectableTransition::ColorTint) g->CrossFadeColor(Color{1, 1, 1, 1}, 0, true, true);
    if (transition == SelectableTransition::SpriteSwap)
      if (auto* image = dynamic_cast<ImageView*>(g)) image->overrideSprite.clear();
  }
}

void SelectableControl::setInteractable(bool interactable) {
  if (m_interactable == interactable) return;
  m_interactable = interactable;
  // m_selectedBy outlives a deselect, so the input is asked to let go only if this node is still
  // its selection.
  if (!interactable)
    if (UiInput* input = m_selectedBy.get(); input && input->selected() == &node()) input->SetSelected(nullptr);
  DoStateTransition(currentSelectionState(), false);
}

// The order of the tests is the ranking: a selected control under the pointer shows Selected, not
// Highlighted, and pressing it shows Pressed.
SelectionState SelectableControl::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_pointerDown) return SelectionState::Pressed;
  if (m_hasSelection) return SelectionState::Selected;
  if (m_pointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

// Takes the state as an argument so that FlashPressed can show Pressed while no flag says so. The
// state is recorded even when there is no graphic to paint.
void SelectableControl::DoStateTransition(SelectionState state, bool instant) {
  if (destroyed() || !node().activeInHierarchy()) return;
  m_visualState = state;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (transition) {
    case SelectableTransition::None: break;
    case SelectableTransition::ColorTint: {
      Color c = colors.normalColor;
      switch (state) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
      }
      // Fades on unscaled time, so controls still respond while game time is stopped.
      g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
      break;
    }
    case SelectableTransition::SpriteSwap: {
      auto* image = dynamic_cast<ImageView*>(g);
      if (!image) break;
      switch (state) {
        case SelectionState::Normal: image->overrideSprite.clear(); break;
        case SelectionState::Highlighted: image->overrideSprite = spriteState.highlightedSprite; break;
        case SelectionState::Pressed: image->overrideSprite = spriteState.pressedSprite; break;
        case SelectionState::Selected: image->overrideSprite = spriteState.selectedSprite; break;
        case SelectionState::Disabled: image->overrideSprite = spriteState.disabledSprite; break;
      }
      break;
    }
  }
}

void SelectableControl::EvaluateAndTransitionToSelectionState() {
  // A control that cannot be used keeps showing Disabled whatever the pointer does.
  if (!IsActive() || !IsInteractable()) return;
  DoStateTransition(currentSelectionState(), false);
}

void SelectableControl::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  if (IsInteractable() && navigation != NavigationMode::None && data.input) data.input->SetSelected(&node());
  // Recorded even on a control that is not interactable: if it becomes so while the button is
  // held, it shows Pressed.
  m_pointerDown = true;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  m_pointerDown = false;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnPointerEnter(PointerEventData&) {
  m_pointerInside = true;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnPointerExit(PointerEventData&) {
  m_pointerInside = false;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnSelect(BaseEventData& data) {
  m_hasSelection = true;
  // Remembered so that setInteractable(false) can clear the selection at its source.
  m_selectedBy = data.input;
  EvaluateAndTransitionToSelectionState();
}

void SelectableControl::OnDeselect(BaseEventData&) {
  m_hasSelection = false;
  EvaluateAndTransitionToSelectionState();
}

// ---------------------------------------------------------------------------------------------
// ButtonControl

void ButtonControl::Press() {
  if (!IsActive() || !IsInteractable()) return;
  m_OnClick.Invoke();
}

void ButtonControl::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  Press();
}

void ButtonControl::OnSubmit(BaseEventData&) {
  Press();
  // A listener may have disabled the button or its node.
  if (!IsActive() || !IsInteractable()) return;
  FlashPressed();
}

// Leaves m_pointerDown alone, so OnFinishSubmit can recompute the true state afterwards.
void SelectableControl::FlashPressed() {
  DoStateTransition(SelectionState::Pressed, false);
  StartTask(OnFinishSubmit());
}

// Waits as long as the fade to the pressed colour takes. With a fade of 0.1 and frames of 0.04 the
// sum reaches 0.12 in the third frame; with a fade of zero it waits for no frame.
FrameTask SelectableControl::OnFinishSubmit() {
  const float fadeTime = colors.fadeDuration;
  float elapsed = 0;
  while (elapsed < fadeTime) {
    co_await NextFrame();
    elapsed += static_cast<float>(engine().unscaledDeltaTime());
  }
  DoStateTransition(currentSelectionState(), false);
}

void ButtonControl::onDisable() {
  SelectableControl::onDisable();
  StopAllTasks();  // a paused flash would otherwise resume on the next enable
}

// ---------------------------------------------------------------------------------------------
// ToggleControl

void ToggleControl::onEnable() {
  SelectableControl::onEnable();
  // Brings the check graphic in line with m_isOn at once, without a visible fade.
  PlayEffect(true);
}

// The value is stored before listeners run, so a listener that sets the same value again returns
// at the first test and does not loop.
void ToggleControl::Set(bool on, bool notify) {
  if (m_isOn == on) return;
  m_isOn = on;
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (notify) m_onValueChanged.Invoke(m_isOn);
}

void ToggleControl::PlayEffect(bool instant) {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(m_isOn ? 1.0f : 0.0f, instant ? 0.0f : kCheckFadeSeconds, true);
}

void ToggleControl::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  setIsOn(!m_isOn);
}

void ToggleControl::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Primary) return;
  InternalToggle();
}

void ToggleControl::OnSubmit(BaseEventData&) { InternalToggle(); }

// ---------------------------------------------------------------------------------------------
// SliderControl

void SliderControl::Set(float value, bool notify) {
  // Clamping precedes the comparison: setting 1.5 on a slider already at 1 notifies nobody, and
  // NaN counts as 0.
  const float clamped = Clamp01(value);
  if (clamped == m_value) return;
  m_value = clamped;
  if (notify) m_onValueChanged.Invoke(m_value);
}

}  // namespace quorvel
