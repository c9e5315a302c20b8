/*
 * Draw walks the active trees under the root canvases, lowest sorting order first, and turns each
 * node's UiRect into a screen rectangle. Each enabled component goes to the draw function that
 * KindOf finds for its type, then the children are drawn over their parent. The same walk fills
 * m_targets and m_rects, from which HitTest, FocusOrder and RectOf answer, so these three describe
 * the last Draw and know nothing before the first one. The draw functions work in screen pixels
 * and multiply canvas units by the context's scale.
 */
#include "preview/ui_scene_drawer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace quorvel {

namespace {

// Colours of the built-in looks, for controls that the scene gave no graphic.
constexpr Color kTrack{0.16f, 0.18f, 0.25f, 1};
constexpr Color kFill{0.20f, 0.62f, 0.98f, 1};
constexpr Color kControl{0.93f, 0.94f, 0.97f, 1};

Color StateTint(const SelectableControl& control) {
  switch (control.visualState()) {
    case SelectionState::Normal: return control.colors.normalColor;
    case SelectionState::Highlighted: return control.colors.highlightedColor;
    case SelectionState::Pressed: return control.colors.pressedColor;
    case SelectionState::Selected: return control.colors.selectedColor;
    case SelectionState::Disabled: return control.colors.disabledColor;
  }
  // Reached only by a state value outside the enumerators; such a control is drawn as normal.
  return control.colors.normalColor;
}

// The rounded shader's corner radius: the fourth component of "pic_size", in canvas units (its third
// is the shader's own flag, which this renderer has no use for).
float MaterialRounding(const ImageView& image, const UiDrawContext& at) {
  if (!image.material) return 0;
  const std::optional<Vector4> size = image.material->GetVector("pic_size");
  // The negated comparison turns away zero and negative radii, and isfinite turns away NaN and
  // infinity, so a bad material value means square corners.
  if (!size || !std::isfinite(size->w) || !(size->w > 0)) return 0;
  // Half the shorter side is the largest radius that fits: w = 40 at scale 0.5 asks for 20 pixels,
  // but a 100 by 30 rectangle gets 15.
  return std::min(size->w * at.scale, std::min(at.rect.width, at.rect.height) / 2);
}

void DrawImage(ImageView& image, const UiDrawContext& at) {
  const Color color = image.displayedColor();
  const float fill = image.type == ImageType::Filled ? image.fillAmount() : 1.0f;
  float rounding = MaterialRounding(image, at);
  // The sprite path passes the full rectangle and lets the painter cut it by fill. If there is no
  // sprite name, or the painter has no picture for it, the plain rectangle below is narrowed by
  // hand instead.
  if (!image.activeSprite().empty() && at.painter.DrawSprite(at.rect, image.activeSprite(), color, fill, rounding)) return;
  Rect shown = at.rect;
  shown.width *= fill;
  if (rounding == 0 && image.type == ImageType::Sliced) rounding = 12 * at.scale;
  at.painter.FillRect(shown, color, rounding);
}

void DrawLabel(TextLabel& label, const UiDrawContext& at) {
  at.painter.DrawText(at.rect, label.text, static_cast<float>(label.fontSize) * at.scale, label.displayedColor(),
                      label.alignment, label.richText, at.scale, label.overflow);
}

void DrawSlider(SliderControl& slider, const UiDrawContext& at) {
  const float rounding = at.rect.height * 0.5f;
  at.painter.FillRect(at.rect, kTrack, rounding);
  if (slider.value() <= 0) return;
  Rect fill = at.rect;
  // The filled part is never narrower than it is high, so its rounded ends keep their shape: a 200
  // by 20 track at value 0.05 would give 10 pixels and gets 20. Zero has already returned, so an
  // empty slider shows no stub.
  fill.width = std::max(fill.width * slider.value(), fill.height);
  at.painter.FillRect(fill, kFill, rounding);
}

// A control without a graphic of its own shows its state on a plain face.
void DrawSelectable(SelectableControl& control, const UiDrawContext& at) {
  if (control.targetGraphic) return;
  at.painter.FillRect(at.rect, kControl * StateTint(control), 8 * at.scale);
}

// The author's graphics show a toggle's state when it has them; the built-in look fills in only for
// what is missing, and draws a box only when asked to.
void DrawToggle(ToggleControl& toggle, const UiDrawContext& at) {
  const ToggleLook& look = toggle.look;
  if (!toggle.targetGraphic)
    at.painter.FillRect(at.rect, (toggle.isOn() ? look.onColor : look.offColor) * StateTint(toggle), 8 * at.scale);
  if (toggle.graphic || look.mark != ToggleMark::CheckBox) return;
  const float side = std::min(at.rect.width, at.rect.height) * 0.6f;
  // The height sets both margins, so in a wide row the box sits at the left with equal space
  // around it: 200 by 50 gives a side of 30, placed 10 pixels in from the left and the top.
  const Rect box{at.rect.x + (at.rect.height - side) * 0.5f, at.rect.y + (at.rect.height - side) * 0.5f, side, side};
  at.painter.StrokeRect(box, look.boxColor, 2 * at.scale, 4 * at.scale);
  if (toggle.isOn())
    at.painter.FillRect(Rect{box.x + side * 0.2f, box.y + side * 0.2f, side * 0.6f, side * 0.6f}, look.checkColor, 3 * at.scale);
}

// Captions around the selected one, the nearest in full ink; the content's position says where
// the wheel stands between two items while it turns.
void DrawWheel(PickerWheel& wheel, const UiDrawContext& at) {
  const int count = wheel.itemCount();
  const auto& captions = wheel.captions();
  // itemLength is a divisor below; the negated comparison rejects NaN as well as zero and
  // negatives.
  if (count <= 0 || !(wheel.itemLength > 0)) return;
  const bool vertical = wheel.layoutAxis() == LayoutAxis::Vertical;
  float position = static_cast<float>(wheel.selectedItemIndex());
  if (wheel.content) {
    // This `at` hides the draw context inside the block. The offset is divided by the unscaled
    // itemLength, and the horizontal one changes sign because later items come in as the content
    // moves left. A vertical offset of 100 with items of 40 gives 2.5, halfway between items 2 and
    // 3.
    const Vector2 at = wheel.contentOffset();
    position = vertical ? at.y / wheel.itemLength : -at.x / wheel.itemLength;
  }
  const float step = wheel.itemLength * at.scale;
  const float centreX = at.rect.x + at.rect.width / 2, centreY = at.rect.y + at.rect.height / 2;
  const Rect band = vertical ? Rect{at.rect.x, centreY - step / 2, at.rect.width, step}
                             : Rect{centreX - step / 2, at.rect.y, step, at.rect.height};
  at.painter.PushClip(at.rect);
  at.painter.FillRect(band, Color{kFill.r, kFill.g, kFill.b, 0.14f}, 6 * at.scale);
  // Half the items that fit, plus one so that partly visible captions at the edges are drawn. A
  // height of 200 with a step of 40 gives 3.5; at position 2.5 items 0 to 6 are drawn, if there
  // are that many, and the clip cuts the excess.
  const float reach = (vertical ? at.rect.height : at.rect.width) / step / 2 + 1;
  const int first = std::max(0, static_cast<int>(std::floor(position - reach)));
  const int last = std::min(count - 1, static_cast<int>(std::ceil(position + reach)));
  for (int i = first; i <= last; ++i) {
    const float offset = (static_cast<float>(i) - position) * step;
    const Rect cell = vertical ? Rect{at.rect.x, centreY + offset - step / 2, at.rect.width, step}
                               : Rect{centreX + offset - step / 2, at.rect.y, step, at.rect.height};
    const float distance = std::fabs(static_cast<float>(i) - position);
    // Opacity falls by 0.35 per item of distance: 1, 0.65, 0.30, then it stays at the floor of
    // 0.15.
    const Color ink{0.19f, 0.20f, 0.29f, std::clamp(1.0f - distance * 0.35f, 0.15f, 1.0f)};
    // Items beyond the captions list draw an empty text. The conditional yields a temporary
    // string, which the const reference keeps alive for this turn of the loop.
    const std::string& caption = static_cast<std::size_t>(i) < captions.size() ? captions[static_cast<std::size_t>(i)] : std::string();
    at.painter.DrawText(cell, caption, step * 0.55f, ink, TextAlignment::MiddleCenter, false, at.scale);
  }
  at.painter.PopClip();
}

bool IsPointerTarget(Component& c) {
  // For a graphic its raycastTarget flag alone decides; another component on the same node can
  // still make the node a target.
  if (auto* graphic = dynamic_cast<Graphic*>(&c)) return graphic->raycastTarget;
  return dynamic_cast<SelectableControl*>(&c) != nullptr || dynamic_cast<ScrollView*>(&c) != nullptr;
}

}  // namespace

// Anchors are fractions of the parent, while sizeDelta and anchoredPosition are canvas units. In a
// 1000 by 600 parent at the origin, anchors and pivot at 0.5, size 200 by 100, position (0, 50)
// and scale 1 give left 400 and bottom 300, hence y = 600 - 300 - 100 = 200: the centre lies 50
// pixels above the parent's.
Rect LayoutUiRect(const UiRect& r, const Rect& parent, float scale) {
  // In y-up parent space: the anchors' box, grown by sizeDelta, placed by the pivot.
  const float parentBottom = parent.y + parent.height;
  const float ax0 = parent.x + r.anchorMin.x * parent.width;
  const float ax1 = parent.x + r.anchorMax.x * parent.width;
  const float ay0 = r.anchorMin.y * parent.height;
  const float ay1 = r.anchorMax.y * parent.height;
  const float width = (ax1 - ax0) + r.sizeDelta.x * scale;
  const float height = (ay1 - ay0) + r.sizeDelta.y * scale;
  const float pivotX = ax0 + (ax1 - ax0) * r.pivot.x + r.anchoredPosition.x * scale;
  const float pivotY = ay0 + (ay1 - ay0) * r.pivot.y + r.anchoredPosition.y * scale;
  const float left = pivotX - width * r.pivot.x;
  const float bottom = pivotY - height * r.pivot.y;
  // The y axis is flipped here, once: everything before counts up from the parent's bottom edge,
  // the returned rectangle counts down from the top of the screen.
  return Rect{left, parentBottom - bottom - height, width, height};
}

UiSceneDrawer::UiSceneDrawer() {
  // Order matters, since KindOf lets the latest matching kind win. ToggleControl is also a
  // SelectableControl, so it has to be added after it or toggles would be drawn as plain controls.
  AddKind<ImageView>(&DrawImage);
  AddKind<TextLabel>(&DrawLabel);
  AddKind<SelectableControl>(&DrawSelectable);
  AddKind<SliderControl>(&DrawSlider);
  AddKind<ToggleControl>(&DrawToggle);
  AddKind<PickerWheel>(&DrawWheel);
}

const UiSceneDrawer::Kind* UiSceneDrawer::KindOf(Component& component) {
  // typeid on the reference gives the component's run-time type, so the search over the kinds runs
  // once per concrete type. A type that matches no kind is remembered too, as -1.
  const std::type_index type(typeid(component));
  auto it = m_byType.find(type);
  if (it == m_byType.end()) {
    int found = -1;
    for (int i = static_cast<int>(m_kinds.size()) - 1; i >= 0 && found < 0; --i)
      if (m_kinds[static_cast<std::size_t>(i)].matches(component)) found = i;
    it = m_byType.emplace(type, found).first;
  }
  return it->second < 0 ? nullptr : &m_kinds[static_cast<std::size_t>(it->second)];
}

void UiSceneDrawer::Draw(Engine& engine, UiPainter& painter) {
  m_targets.clear();
  m_rects.clear();
  std::vector<std::pair<int, SceneNode*>> canvases;
  for (const auto& root : engine.rootNodes())
    if (!root->destroyed() && root->activeInHierarchy())
      if (const auto* canvas = root->GetComponent<UiCanvas>()) canvases.emplace_back(canvas->sortingOrder, root.get());
  // The stable sort keeps canvases of equal sortingOrder in root order, so their overlap does not
  // change from frame to frame.
  std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const Rect screen{0, 0, static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
  for (const auto& [order, node] : canvases) DrawNode(*node, screen, CanvasScaleOf(*node), painter);
}

void UiSceneDrawer::DrawNode(SceneNode& node, const Rect& parentRect, float scale, UiPainter& painter) {
  // Returning here skips the whole subtree: hidden nodes get no rectangle, take no pointer and are
  // out of the focus order.
  if (node.destroyed() || !node.activeSelf()) return;
  const auto* uiRect = node.GetComponent<UiRect>();
  Rect rect = uiRect ? LayoutUiRect(*uiRect, parentRect, scale) : parentRect;
  // Moved nodes (tweens, list items, markers) keep their rectangle and shift by the transform.
  const Vector3& moved = node.transform().localPosition;
  // Children are laid out in the shifted rectangle and so move along. The transform's y points up
  // and the screen's down, hence the subtraction.
  rect.x += moved.x * scale;
  rect.y -= moved.y * scale;
  m_rects[&node] = rect;
  // A group's alpha holds for the node's own graphics and everything under it.
  const auto* group = node.GetComponent<UiCanvasGroup>();
  const bool fades = group != nullptr && group->isActiveAndEnabled();
  if (fades) painter.PushAlpha(group->alpha);
  const UiDrawContext at{painter, rect, scale};
  bool target = false;
  for (const auto& c : node.components()) {
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (const Kind* kind = KindOf(*c)) kind->draw(*c, at);
    target = target || IsPointerTarget(*c);
  }
  // One entry per node, added before its children's, so m_targets runs from back to front. HitTest
  // relies on that order.
  if (target) m_targets.push_back({rect, WeakRef<SceneNode>(&node)});
  // A scroll view shows its content only inside itself.
  const bool clips = node.GetComponent<ScrollView>() != nullptr || node.GetComponent<LoopListView>() != nullptr;
  // Pushed after the node's own components are drawn, so this clip holds for the children only.
  // The pops below undo clip and alpha in reverse order.
  if (clips) painter.PushClip(rect);
  for (const auto& child : node.children()) DrawNode(*child, rect, scale, painter);
  if (clips) painter.PopClip();
  if (fades) painter.PopAlpha();
}

SceneNode* UiSceneDrawer::HitTest(Vector2 guiPoint) const {
  // Walking backwards finds the topmost node first. An entry whose node is gone is passed over,
  // and the one beneath it can answer.
  for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it)
    if (it->rect.Contains(guiPoint))
      if (SceneNode* node = it->node.get()) return node;
  return nullptr;
}

std::vector<SceneNode*> UiSceneDrawer::FocusOrder() const {
  std::vector<SceneNode*> out;
  // Focus follows drawing order, parents before children, and controls that are disabled, not
  // interactable or without navigation are left out.
  for (const Target& target : m_targets)
    if (SceneNode* node = target.node.get(); node && !node->destroyed())
      if (const auto* control = node->GetComponent<SelectableControl>();
          control && control->isActiveAndEnabled() && control->IsInteractable() && control->navigation != NavigationMode::None)
        out.push_back(node);
  return out;
}

const Rect* UiSceneDrawer::RectOf(const SceneNode& node) const {
  auto it = m_rects.find(&node);
  // Null means the node was not reached by the last Draw. The pointer leads into m_rects, so it
  // must not be kept past the next Draw, which clears the map.
  return it == m_rects.end() ? nullptr : &it->second;
}

}  // namespace quorvel
