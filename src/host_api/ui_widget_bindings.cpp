#include "host_api/ui_widget_bindings.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/engine_ui.h"
#include "engine/ui/event_trigger.h"
#include "host_api/host_crossing.h"
#include "host_api/ui_crossing.h"
#include "hotfix/delegate_shapes.h"
#include "ui/button_transition_graphic.h"
#include "ui/infinite_image.h"
#include "ui/rounded.h"
#include "ui/toggle_transition_graphic.h"
#include "ui/vh_scroll_view.h"

namespace quorvel {
namespace {

using namespace host_crossing;  // the crossing helpers of every row

constexpr std::string_view kLoopListView = DelegateShapes::kLoopListView;
constexpr std::string_view kLoopListItem = DelegateShapes::kLoopListItem;

Color ColorOf(float r, float g, float b, float a) { return Color{Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)}; }
float Channel(const Color& c, std::int32_t channel) { return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a; }

// ---- The selectable base: interactable, transition, colour block, target graphic

SelectableControl& Selectable(std::int64_t h) { return Live<SelectableControl>(h, "SelectableControl"); }
// The colour block's colours in the order of its C# fields: normal, highlighted, pressed, selected, disabled.
Color& StateColor(StateColors& colors, std::int32_t which) {
  std::array<Color*, 5> all{&colors.normalColor, &colors.highlightedColor, &colors.pressedColor, &colors.selectedColor,
                            &colors.disabledColor};
  if (which < 0 || which > 4) throw ScriptError("System.ArgumentOutOfRangeException", "No state colour " + std::to_string(which), "");
  return *all[static_cast<std::size_t>(which)];
}
bool SelectableInteractable(std::int64_t h) { return Selectable(h).interactable(); }
void SelectableSetInteractable(std::int64_t h, bool on) { Selectable(h).setInteractable(on); }
std::int32_t SelectableTransitionOf(std::int64_t h) { return static_cast<std::int32_t>(Selectable(h).transition); }
void SelectableSetTransition(std::int64_t h, std::int32_t mode) {
  SelectableControl& s = Selectable(h);
  if (mode < 0 || mode > 2) return;  // an unknown mode leaves the control as it is
  s.transition = static_cast<SelectableTransition>(mode);
  s.RefreshState();
}
float SelectableColor(std::int64_t h, std::int32_t which, std::int32_t channel) {
  return Channel(StateColor(Selectable(h).colors, which), channel);
}
// The whole block at once, so the state shown changes once.
void SelectableSetColors(std::int64_t h, std::int32_t which, float r, float g, float b, float a) {
  StateColor(Selectable(h).colors, which) = ColorOf(r, g, b, a);
}
float SelectableMultiplier(std::int64_t h) { return Selectable(h).colors.colorMultiplier; }
float SelectableFade(std::int64_t h) { return Selectable(h).colors.fadeDuration; }
void SelectableSetTiming(std::int64_t h, float multiplier, float fadeDuration) {
  SelectableControl& s = Selectable(h);
  s.colors.colorMultiplier = std::clamp(Finite(multiplier), 1.0f, 5.0f);
  s.colors.fadeDuration = std::clamp(Finite(fadeDuration), 0.0f, 60.0f);
  s.RefreshState();
}
ScriptRef SelectableTarget(std::int64_t h) { return WrapGraphic(Selectable(h).targetGraphic.get()); }
void SelectableSetTarget(std::int64_t h, std::int64_t graphic) {
  SelectableControl& s = Selectable(h);
  s.targetGraphic = GraphicOrNull(graphic);
  s.RefreshState();
}
std::int32_t SelectableState(std::int64_t h) { return static_cast<std::int32_t>(Selectable(h).visualState()); }

// ---- The engine's plain button

ScriptRef PlainButtonAdd(std::int64_t node) { return Wrap(&LiveNode(node).AddComponent<ButtonControl>(), "Quorvel.ButtonControl"); }
ScriptRef PlainButtonGet(std::int64_t node) { return Wrap(LiveNode(node).GetComponent<ButtonControl>(), "Quorvel.ButtonControl"); }
ScriptRef PlainButtonNode(std::int64_t h) { return NodeRef(&Live<ButtonControl>(h, "ButtonControl").node()); }

// ---- Transition graphics

ButtonTransitionGraphic& ButtonTransition(std::int64_t h) { return Live<ButtonTransitionGraphic>(h, "ButtonTransitionGraphic"); }
TransGraphic Entry(std::int64_t graphic, float pr, float pg, float pb, float pa, float dr, float dg, float db, float da,
                   float xr, float xg, float xb, float xa) {
  return TransGraphic{GraphicOrNull(graphic), ColorOf(pr, pg, pb, pa), ColorOf(dr, dg, db, da), ColorOf(xr, xg, xb, xa)};
}
// The first graphic comes with the component: one without any removes itself at creation.
ScriptRef BtgAdd(std::int64_t node, std::int64_t button, std::int64_t graphic, float pr, float pg, float pb, float pa, float dr,
                 float dg, float db, float da, float xr, float xg, float xb, float xa) {
  std::vector<TransGraphic> entries;
  if (graphic != 0) entries.push_back(Entry(graphic, pr, pg, pb, pa, dr, dg, db, da, xr, xg, xb, xa));
  auto* control = button == 0 ? nullptr : &Selectable(button);
  auto& added = LiveNode(node).AddComponent<ButtonTransitionGraphic>(std::move(entries), control);
  return added.destroyed() ? nullptr : Wrap(&added, "Quorvel.ButtonTransitionGraphic");
}
void BtgAddTarget(std::int64_t h, std::int64_t graphic, float pr, float pg, float pb, float pa, float dr, float dg, float db, float da,
                  float xr, float xg, float xb, float xa) {
  if (graphic == 0) NullReference("targetGraphics");
  ButtonTransition(h).AddTarget(Entry(graphic, pr, pg, pb, pa, dr, dg, db, da, xr, xg, xb, xa));
}
bool BtgInteractable(std::int64_t h) { return ButtonTransition(h).interactable(); }
void BtgSetInteractable(std::int64_t h, bool on) { ButtonTransition(h).setInteractable(on); }
float BtgDuration(std::int64_t h) { return ButtonTransition(h).duration(); }
std::int32_t BtgCount(std::int64_t h) { return static_cast<std::int32_t>(ButtonTransition(h).targetGraphics.size()); }
const TransGraphic& BtgEntry(std::int64_t h, std::int32_t index) {
  const auto& all = ButtonTransition(h).targetGraphics;
  if (index < 0 || static_cast<std::size_t>(index) >= all.size())
    throw ScriptError("System.ArgumentOutOfRangeException", "No target graphic " + std::to_string(index), "");
  return all[static_cast<std::size_t>(index)];
}
ScriptRef BtgTargetGraphic(std::int64_t h, std::int32_t index) { return WrapGraphic(BtgEntry(h, index).targetGraphics.get()); }
// 0 pressed, 1 default, 2 disabled.
float BtgTargetColor(std::int64_t h, std::int32_t index, std::int32_t which, std::int32_t channel) {
  const TransGraphic& e = BtgEntry(h, index);
  return Channel(which == 0 ? e.pressColor : which == 1 ? e.defaultColor : e.disableColor, channel);
}

ToggleTransitionGraphic& ToggleTransition(std::int64_t h) { return Live<ToggleTransitionGraphic>(h, "ToggleTransitionGraphic"); }
// Null when it removed itself (its toggle does not tint).
ScriptRef TtgAdd(std::int64_t node, std::int64_t toggle, std::int64_t graphic, float fr, float fg, float fb, float fa, float nr,
                 float ng, float nb, float na) {
  auto* t = toggle == 0 ? nullptr : &Live<ToggleControl>(toggle, "toggle");
  auto& added = LiveNode(node).AddComponent<ToggleTransitionGraphic>(t, GraphicOrNull(graphic), ColorOf(fr, fg, fb, fa), ColorOf(nr, ng, nb, na));
  return added.destroyed() ? nullptr : Wrap(&added, "Quorvel.ToggleTransitionGraphic");
}
// 0 off, 1 on.
float TtgColor(std::int64_t h, std::int32_t which, std::int32_t channel) {
  ToggleTransitionGraphic& t = ToggleTransition(h);
  return Channel(which == 0 ? t.offColor : t.onColor, channel);
}
float TtgDuration(std::int64_t h) { return ToggleTransition(h).duration(); }
bool TtgTintsText(std::int64_t h) { return ToggleTransition(h).textComp() != nullptr; }
void TtgChangeTargetColor(std::int64_t h, bool on) { ToggleTransition(h).ChangeTargetColor(on); }
void TtgOnValueChanged(std::int64_t h, bool on) { ToggleTransition(h).OnValueChanged(on); }

// ---- Scroll views: drag events, the nested view

ScrollView& Scroll(std::int64_t h) { return Live<ScrollView>(h, "ScrollView"); }
// 0 begin, 1 each movement, 2 end; the listener gets the event as UiEventData of that kind.
void ScrollAddDragListener(std::int64_t h, std::int32_t which, ScriptRef call) {
  if (call == nullptr) NullReference("call");
  ScrollView& view = Scroll(h);
  if (which < 0 || which > 2) throw ScriptError("System.ArgumentOutOfRangeException", "No drag event " + std::to_string(which), "");
  auto& event = which == 0 ? view.onBeginDrag() : which == 1 ? view.onDragging() : view.onEndDrag();
  const UiEventKind kind = which == 0 ? UiEventKind::BeginDrag : which == 1 ? UiEventKind::Drag : UiEventKind::EndDrag;
  event.AddListener([listener = In<EventTrigger::Callback>(call), kind](const PointerEventData& data) {
    listener(UiEventData{kind, data.position.x, data.position.y, data.pointerId});
  });
}
ScriptRef VhAdd(std::int64_t node, std::int64_t content, std::int64_t parentScroll, std::int64_t loopView) {
  auto& view = LiveNode(node).AddComponent<VHScrollView>();
  if (SceneNode* c = NodeOrNull(content)) {
    UiRect* rect = c->GetComponent<UiRect>();
    view.content = rect ? rect : &c->AddComponent<UiRect>();
  }
  if (parentScroll != 0) view.parentScroll = &Scroll(parentScroll);
  if (loopView != 0) view.loopView = &Live<LoopListView>(loopView, "loopView");
  return Wrap(&view, "Quorvel.VHScrollView");
}
bool VhIsVertical(std::int64_t h) { return Live<VHScrollView>(h, "VHScrollView").isVertical(); }
bool VhIsSelf(std::int64_t h) { return Live<VHScrollView>(h, "VHScrollView").isSelf(); }

// ---- The recycling list view

LoopListView& List(std::int64_t h) { return Live<LoopListView>(h, "LoopListView"); }
ScriptRef ListAdd(std::int64_t node, float itemLength, float viewportLength, bool vertical) {
  auto& list = LiveNode(node).AddComponent<LoopListView>();
  list.itemLength = std::clamp(Finite(itemLength), 1.0f, 100000.0f);
  list.viewportLength = std::clamp(Finite(viewportLength), 0.0f, 100000.0f);
  list.axis = vertical ? LayoutAxis::Vertical : LayoutAxis::Horizontal;
  return Wrap(&list, kLoopListView.data());
}
std::int32_t ListCount(std::int64_t h) { return List(h).itemCount(); }
void ListSetCount(std::int64_t h, std::int32_t count) { List(h).SetListItemCount(std::clamp(count, 0, 10000000)); }
float ListOffset(std::int64_t h) { return List(h).scrollOffset(); }
void ListSetOffset(std::int64_t h, float offset) { List(h).SetScrollOffset(Finite(offset)); }
bool ListInertia(std::int64_t h) { return List(h).inertia; }
void ListSetInertia(std::int64_t h, bool on) { List(h).inertia = on; }
// The function fills the item node being bound for an index (NewListViewItem gives it); its result
// names that item back, as the list views of the package return theirs.
void ListSetOnGetItem(std::int64_t h, ScriptRef call) {
  LoopListView& list = List(h);
  if (call == nullptr) {
    list.onBindItem = nullptr;
    return;
  }
  ScriptDelegate d = InDelegate(call);
  WeakRef<LoopListView> weak(&list);
  list.onBindItem = [d, weak](SceneNode&, int index) {
    LoopListView* l = weak.get();
    if (!l || d.IsNull()) return;
    ScriptObject self = HostHandles::Wrapper(Rt(), HostHandles::ForComponent(l), kLoopListView);
    (void)d.Invoke({ScriptValue(self), ScriptValue(static_cast<std::int32_t>(index))});
  };
}
ScriptRef ListNewItem(std::int64_t h) { return Wrap(List(h).itemBeingBound(), kLoopListItem.data()); }
ScriptRef ListShownItem(std::int64_t h, std::int32_t index) {
  for (SceneNode* node : List(h).shownItems())
    if (auto* item = node->GetComponent<LoopListItem>(); item && item->itemIndex() == index) return Wrap(item, kLoopListItem.data());
  return nullptr;
}
void ListAddRecycled(std::int64_t h, ScriptRef call) {
  if (call == nullptr) NullReference("call");
  ScriptDelegate d = InDelegate(call);
  List(h).onItemRecycled().AddListener([d](LoopListView& list, LoopListItem& item) {
    if (d.IsNull()) return;
    ScriptRuntime& rt = Rt();
    (void)d.Invoke({ScriptValue(HostHandles::Wrapper(rt, HostHandles::ForComponent(&list), kLoopListView)),
                    ScriptValue(HostHandles::Wrapper(rt, HostHandles::ForComponent(&item), kLoopListItem))});
  });
}
ScriptRef ItemNode(std::int64_t h) { return NodeRef(&Live<LoopListItem>(h, "LoopListItem").node()); }
std::int32_t ItemIndexOf(std::int64_t h) { return Live<LoopListItem>(h, "LoopListItem").itemIndex(); }

// ---- Materials, rounded images, the endless image

std::shared_ptr<Material> MaterialOf(std::int64_t h) {
  std::shared_ptr<Material> m = HostHandles::Get<Material>(h);
  if (!m) NullReference("Material");
  return m;
}
ScriptRef MaterialWrap(std::shared_ptr<Material> material) {
  return material ? HostHandles::WrapperRef(Rt(), HostHandles::Add(std::move(material)), "Quorvel.Material") : nullptr;
}
ScriptRef MaterialCreate(ScriptRef shader) {
  if (shader == nullptr) NullReference("shader");
  return MaterialWrap(std::make_shared<Material>(std::make_shared<Shader>(Text(shader))));
}
ScriptRef MaterialShader(std::int64_t h) { return Out(MaterialOf(h)->shader() ? MaterialOf(h)->shader()->name() : std::string()); }
void MaterialSetVector(std::int64_t h, ScriptRef name, float x, float y, float z, float w) {
  if (name == nullptr) NullReference("name");
  MaterialOf(h)->SetVector(Text(name), Vector4{Finite(x), Finite(y), Finite(z), Finite(w)});
}
bool MaterialHasVector(std::int64_t h, ScriptRef name) { return name != nullptr && MaterialOf(h)->GetVector(Text(name)).has_value(); }
float MaterialVector(std::int64_t h, ScriptRef name, std::int32_t part) {
  if (name == nullptr) NullReference("name");
  const Vector4 v = MaterialOf(h)->GetVector(Text(name)).value_or(Vector4{});
  return part == 0 ? v.x : part == 1 ? v.y : part == 2 ? v.z : v.w;
}
ScriptRef GraphicMaterial(std::int64_t h) { return MaterialWrap(Live<Graphic>(h, "Graphic").material); }
void GraphicSetMaterial(std::int64_t h, std::int64_t material) {
  Live<Graphic>(h, "Graphic").material = material == 0 ? nullptr : MaterialOf(material);
}

Rounded& Round(std::int64_t h) { return Live<Rounded>(h, "Rounded"); }
ScriptRef RoundedAdd(std::int64_t node, ScriptRef shader, float radius, bool isHideLeft) {
  std::shared_ptr<const Shader> s = shader == nullptr ? nullptr : std::make_shared<Shader>(Text(shader));
  return Wrap(&LiveNode(node).AddComponent<Rounded>(std::move(s), std::clamp(Finite(radius), 0.0f, 10000.0f), isHideLeft), "Quorvel.Rounded");
}
float RoundedRadius(std::int64_t h) { return Round(h).radius; }
void RoundedSetRadius(std::int64_t h, float radius) { Round(h).radius = std::clamp(Finite(radius), 0.0f, 10000.0f); }
bool RoundedHideLeft(std::int64_t h) { return Round(h).isHideLeft; }
void RoundedSetHideLeft(std::int64_t h, bool on) { Round(h).isHideLeft = on; }
void RoundedRefresh(std::int64_t h) { Round(h).Refresh(); }

ScriptRef EndlessAdd(std::int64_t node) { return Wrap(&LiveNode(node).AddComponent<InfiniteImage>(), "Quorvel.InfiniteImage"); }
float EndlessLength(std::int64_t h) { return Live<InfiniteImage>(h, "InfiniteImage").pictureLength(); }

// ---- Touches

std::int32_t TouchCount() { return TouchInput::touchCount(); }
const TouchInput::Touch& TouchAt(std::int32_t index) {
  const auto& all = TouchInput::touches();
  if (index < 0 || static_cast<std::size_t>(index) >= all.size())
    throw ScriptError("System.ArgumentOutOfRangeException", "No touch " + std::to_string(index), "");
  return all[static_cast<std::size_t>(index)];
}
std::int32_t TouchFingerId(std::int32_t index) { return TouchAt(index).fingerId; }
// 0, 1 the position; 2, 3 the movement since the last frame.
float TouchPart(std::int32_t index, std::int32_t part) {
  const TouchInput::Touch& t = TouchAt(index);
  return part == 0 ? t.position.x : part == 1 ? t.position.y : part == 2 ? t.deltaPosition.x : t.deltaPosition.y;
}
TouchListener& Listener(std::int64_t owner) {
  SceneNode& node = LiveNode(owner);
  TouchListener* listener = node.GetComponent<TouchListener>();
  return listener ? *listener : node.AddComponent<TouchListener>();
}
void TouchAddFinger(std::int64_t owner, ScriptRef call) { AddTo(Listener(owner).onFinger(), call); }
void TouchAddFrame(std::int64_t owner, ScriptRef call) { AddTo(Listener(owner).onFingers(), call); }

using R = ScriptInternalCall;
const ScriptInternalCall kRows[] = {
    R::Of<&SelectableInteractable>("Quorvel.SelectableControl::SelectableInteractable"),
    R::Of<&SelectableSetInteractable>("Quorvel.SelectableControl::SelectableSetInteractable"),
    R::Of<&SelectableTransitionOf>("Quorvel.SelectableControl::SelectableTransitionOf"),
    R::Of<&SelectableSetTransition>("Quorvel.SelectableControl::SelectableSetTransition"),
    R::Of<&SelectableColor>("Quorvel.SelectableControl::SelectableColor"),
    R::Of<&SelectableSetColors>("Quorvel.SelectableControl::SelectableSetColors"),
    R::Of<&SelectableMultiplier>("Quorvel.SelectableControl::SelectableMultiplier"),
    R::Of<&SelectableFade>("Quorvel.SelectableControl::SelectableFade"),
    R::Of<&SelectableSetTiming>("Quorvel.SelectableControl::SelectableSetTiming"),
    R::Of<&SelectableTarget>("Quorvel.SelectableControl::SelectableTarget"),
    R::Of<&SelectableSetTarget>("Quorvel.SelectableControl::SelectableSetTarget"),
    R::Of<&SelectableState>("Quorvel.SelectableControl::SelectableState"),
    R::Of<&PlainButtonAdd>("Quorvel.ButtonControl::PlainButtonAdd"),
    R::Of<&PlainButtonGet>("Quorvel.ButtonControl::PlainButtonGet"),
    R::Of<&PlainButtonNode>("Quorvel.ButtonControl::PlainButtonNode"),
    R::Of<&BtgAdd>("Quorvel.ButtonTransitionGraphic::BtgAdd"),
    R::Of<&BtgAddTarget>("Quorvel.ButtonTransitionGraphic::BtgAddTarget"),
    R::Of<&BtgInteractable>("Quorvel.ButtonTransitionGraphic::BtgInteractable"),
    R::Of<&BtgSetInteractable>("Quorvel.ButtonTransitionGraphic::BtgSetInteractable"),
    R::Of<&BtgDuration>("Quorvel.ButtonTransitionGraphic::BtgDuration"),
    R::Of<&BtgCount>("Quorvel.ButtonTransitionGraphic::BtgCount"),
    R::Of<&BtgTargetGraphic>("Quorvel.ButtonTransitionGraphic::BtgTargetGraphic"),
    R::Of<&BtgTargetColor>("Quorvel.ButtonTransitionGraphic::BtgTargetColor"),
    R::Of<&TtgAdd>("Quorvel.ToggleTransitionGraphic::TtgAdd"),
    R::Of<&TtgColor>("Quorvel.ToggleTransitionGraphic::TtgColor"),
    R::Of<&TtgDuration>("Quorvel.ToggleTransitionGraphic::TtgDuration"),
    R::Of<&TtgTintsText>("Quorvel.ToggleTransitionGraphic::TtgTintsText"),
    R::Of<&TtgChangeTargetColor>("Quorvel.ToggleTransitionGraphic::TtgChangeTargetColor"),
    R::Of<&TtgOnValueChanged>("Quorvel.ToggleTransitionGraphic::TtgOnValueChanged"),
    R::Of<&ScrollAddDragListener>("Quorvel.ScrollView::ScrollAddDragListener"),
    R::Of<&VhAdd>("Quorvel.VHScrollView::VhAdd"),
    R::Of<&VhIsVertical>("Quorvel.VHScrollView::VhIsVertical"),
    R::Of<&VhIsSelf>("Quorvel.VHScrollView::VhIsSelf"),
    R::Of<&ListAdd>("Quorvel.LoopListView::ListAdd"),
    R::Of<&ListCount>("Quorvel.LoopListView::ListCount"),
    R::Of<&ListSetCount>("Quorvel.LoopListView::ListSetCount"),
    R::Of<&ListOffset>("Quorvel.LoopListView::ListOffset"),
    R::Of<&ListSetOffset>("Quorvel.LoopListView::ListSetOffset"),
    R::Of<&ListInertia>("Quorvel.LoopListView::ListInertia"),
    R::Of<&ListSetInertia>("Quorvel.LoopListView::ListSetInertia"),
    R::Of<&ListSetOnGetItem>("Quorvel.LoopListView::ListSetOnGetItem"),
    R::Of<&ListNewItem>("Quorvel.LoopListView::ListNewItem"),
    R::Of<&ListShownItem>("Quorvel.LoopListView::ListShownItem"),
    R::Of<&ListAddRecycled>("Quorvel.LoopListView::ListAddRecycled"),
    R::Of<&ItemNode>("Quorvel.LoopListItem::ItemNode"),
    R::Of<&ItemIndexOf>("Quorvel.LoopListItem::ItemIndexOf"),
    R::Of<&MaterialCreate>("Quorvel.Material::MaterialCreate"),
    R::Of<&MaterialShader>("Quorvel.Material::MaterialShader"),
    R::Of<&MaterialSetVector>("Quorvel.Material::MaterialSetVector"),
    R::Of<&MaterialHasVector>("Quorvel.Material::MaterialHasVector"),
    R::Of<&MaterialVector>("Quorvel.Material::MaterialVector"),
    R::Of<&GraphicMaterial>("Quorvel.Graphic::GraphicMaterial"),
    R::Of<&GraphicSetMaterial>("Quorvel.Graphic::GraphicSetMaterial"),
    R::Of<&RoundedAdd>("Quorvel.Rounded::RoundedAdd"),
    R::Of<&RoundedRadius>("Quorvel.Rounded::RoundedRadius"),
    R::Of<&RoundedSetRadius>("Quorvel.Rounded::RoundedSetRadius"),
    R::Of<&RoundedHideLeft>("Quorvel.Rounded::RoundedHideLeft"),
    R::Of<&RoundedSetHideLeft>("Quorvel.Rounded::RoundedSetHideLeft"),
    R::Of<&RoundedRefresh>("Quorvel.Rounded::RoundedRefresh"),
    R::Of<&EndlessAdd>("Quorvel.InfiniteImage::EndlessAdd"),
    R::Of<&EndlessLength>("Quorvel.InfiniteImage::EndlessLength"),
    R::Of<&TouchCount>("Quorvel.TouchInput::TouchCount"),
    R::Of<&TouchFingerId>("Quorvel.TouchInput::TouchFingerId"),
    R::Of<&TouchPart>("Quorvel.TouchInput::TouchPart"),
    R::Of<&TouchAddFinger>("Quorvel.TouchInput::TouchAddFinger"),
    R::Of<&TouchAddFrame>("Quorvel.TouchInput::TouchAddFrame"),
};

}  // namespace

std::span<const ScriptInternalCall> UiWidgetBindings::Rows() { return kRows; }

void UiWidgetBindings::RegisterCallbackShapes(ScriptRuntime& runtime) {
  using S = DelegateShapes;
  // ListSetOnGetItem and ListAddRecycled call their delegates as they are (no converter).
  S::Function(runtime, kLoopListItem, {kLoopListView, S::kInt});
  S::Action(runtime, {kLoopListView, kLoopListItem});
}

}  // namespace quorvel
