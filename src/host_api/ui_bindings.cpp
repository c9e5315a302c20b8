/*
 * Lets C# scripts build and drive the engine's UI: nodes, labels, images, buttons, toggles,
 * sliders, scroll views, dropdowns, picker wheels, date pickers and tweens. Nodes and components
 * come in as 64-bit handles, which the small functions resolve through LiveNode, NodeOrNull or
 * Live before touching the engine object, and results go back through NodeRef, Wrap or Out.
 * Numbers from scripts are mostly passed through Finite, a clamp or an enum range check before
 * they are stored. Callbacks become host listeners by way of AddTo, In or InDelegate, which is why
 * their signatures are registered in RegisterCallbackShapes. The table kRows ties the functions to
 * their C# names, and UiBindings::Rows hands it out.
 */
#include "host_api/ui_bindings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "host_api/host_crossing.h"
#include "host_api/ui_crossing.h"
#include "hotfix/delegate_shapes.h"
#include "engine/ui/engine_ui.h"
#include "ui/date_picker.h"
#include "ui/toggle_group_marker.h"
#include "ui/ui_button_extension.h"
#include "ui/vesk_dropdown.h"

namespace quorvel {
namespace {

using namespace host_crossing;  // the crossing helpers of every row

// ---- Nodes

ScriptRef CreateNode(ScriptRef name, std::int64_t parent) {
  // Creating needs a running engine, so its absence is raised as an error here, whereas FindNode
  // answers null in the same situation. NullReference does not return, which is what makes the
  // dereference after it valid.
  Engine* engine = Engine::Current();
  if (engine == nullptr) NullReference("Engine");
  SceneNode& node = engine->CreateNode(Text(name), NodeOrNull(parent));
  // A node made here starts with a UiRect, so a later SetRect or SetSize finds one instead of
  // adding it.
  node.AddComponent<UiRect>();
  return NodeRef(&node);
}
ScriptRef FindNode(ScriptRef name) {
  // No engine counts as nothing found: the script gets null and no exception.
  Engine* engine = Engine::Current();
  return engine ? NodeRef(engine->FindNode(Text(name))) : nullptr;
}
ScriptRef FindChild(std::int64_t node, ScriptRef path) { return NodeRef(LiveNode(node).FindChild(Text(path))); }
// The node is destroyed by the engine it belongs to, reached through the node itself, so this does
// not depend on Engine::Current().
void DestroyNode(std::int64_t node) { LiveNode(node).engine().Destroy(LiveNode(node)); }
void SetLocalPosition(std::int64_t node, float x, float y, float z) {
  LiveNode(node).transform().localPosition = {Finite(x), Finite(y), Finite(z)};
}
// Scripts read one coordinate per call: axis 0 is x, 1 is y, and any other number gives z.
float LocalPosition(std::int64_t node, std::int32_t axis) {
  const Vector3& p = LiveNode(node).transform().localPosition;
  return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}
// A canvas laid out for a 1280 × 720 landscape screen and scaled to fit the real one.
ScriptRef CreateCanvas(ScriptRef name) {
  Engine* engine = Engine::Current();
  if (engine == nullptr) NullReference("Engine");
  // Only a null name is replaced by "Canvas"; an empty one is used as given. No parent is passed,
  // unlike in CreateNode.
  SceneNode& node = engine->CreateNode(name == nullptr ? "Canvas" : Text(name));
  node.setLayer(NameToLayer("UI"));
  node.AddComponent<UiCanvas>();
  auto& scaler = node.AddComponent<UiCanvasScaler>();
  // Scaling example: a 1024 × 768 screen has ratios 1024 / 1280 = 0.8 and 768 / 720 = 1.07. The
  // smaller one, 0.8, keeps the full width in view, and the canvas becomes 1280 × 960 units, which
  // leaves 120 spare units above and 120 below the 720 design.
  scaler.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = Vector2{1280, 720};
  // The whole 1280 × 720 on every landscape screen: narrower ones (4:3) give room above and below.
  scaler.screenMatchMode = ScreenMatchMode::Expand;
  // The raycaster goes on the canvas node next to UiCanvas and the scaler, so scripts get all
  // three from this one call.
  node.AddComponent<UiRaycaster>();
  return NodeRef(&node);
}
// Writes the whole layout of a node at once: both anchors, then position and size. Anchors are
// fractions of the parent and each is clamped to 0..1 by itself, so a minX of 1.5 is stored as 1
// and -0.2 as 0. Position and size may be negative or large and are not clamped.
void SetRect(std::int64_t node, float minX, float minY, float maxX, float maxY, float x, float y, float w, float h) {
  SceneNode& n = LiveNode(node);
  UiRect* rect = n.GetComponent<UiRect>();
  // Nodes that were not made by CreateNode may lack a UiRect; it is added here so that the writes
  // below have a target.
  if (rect == nullptr) rect = &n.AddComponent<UiRect>();
  // Finite has to run inside the clamp: std::clamp compares with < only, and both comparisons are
  // false for a NaN, so it would hand the NaN back unchanged.
  rect->anchorMin = Vector2{std::clamp(Finite(minX), 0.0f, 1.0f), std::clamp(Finite(minY), 0.0f, 1.0f)};
  rect->anchorMax = Vector2{std::clamp(Finite(maxX), 0.0f, 1.0f), std::clamp(Finite(maxY), 0.0f, 1.0f)};
  rect->anchoredPosition = Vector2{Finite(x), Finite(y)};
  rect->sizeDelta = Vector2{Finite(w), Finite(h)};
}
// Unlike SetRect, this leaves sizeDelta to the rect: the wanted size goes to
// SetSizeWithCurrentAnchors, and the anchors set earlier stay as they are.
void SetSize(std::int64_t node, float width, float height) {
  SceneNode& n = LiveNode(node);
  UiRect* rect = n.GetComponent<UiRect>();
  if (rect == nullptr) rect = &n.AddComponent<UiRect>();
  // The first argument is the axis: 0 for the width, 1 for the height on the next line.
  rect->SetSizeWithCurrentAnchors(0, Finite(width));
  rect->SetSizeWithCurrentAnchors(1, Finite(height));
}

// ---- Graphics, labels, images

ScriptRef GraphicNode(std::int64_t h) { return NodeRef(&Live<Graphic>(h, "Graphic").node()); }
// Channels are numbered r = 0, g = 1, b = 2; any other number reads alpha.
float GraphicColor(std::int64_t h, std::int32_t channel) {
  const Color& c = Live<Graphic>(h, "Graphic").color;
  return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a;
}
// All four channels are limited by Clamp01 before they are stored, so a red of 2 becomes 1.
void GraphicSetColor(std::int64_t h, float r, float g, float b, float a) {
  Live<Graphic>(h, "Graphic").color = {Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)};
}

// The string is the C# class the component is handed out as, so it has to match the class name in
// the host API sources and the prefix used in kRows. The other Add and Get functions follow the
// same pattern.
ScriptRef LabelAdd(std::int64_t node) { return Wrap(&LiveNode(node).AddComponent<TextLabel>(), "Quorvel.TextLabel"); }
// Passes GetComponent's pointer on as it is, so it may be null when the node has no label;
// LabelAdd passes the address of a component that was just made.
ScriptRef LabelGet(std::int64_t node) { return Wrap(LiveNode(node).GetComponent<TextLabel>(), "Quorvel.TextLabel"); }
ScriptRef LabelText(std::int64_t h) { return Out(Live<TextLabel>(h, "TextLabel").text); }
void LabelSetText(std::int64_t h, ScriptRef text) { Live<TextLabel>(h, "TextLabel").text = Text(text); }
std::int32_t LabelFontSize(std::int64_t h) { return Live<TextLabel>(h, "TextLabel").fontSize; }
// Keeps the size within 1 to 1024: a script asking for 0 gets 1, and 5000 becomes 1024.
void LabelSetFontSize(std::int64_t h, std::int32_t size) { Live<TextLabel>(h, "TextLabel").fontSize = std::clamp(size, 1, 1024); }
std::int32_t LabelAlignment(std::int64_t h) { return static_cast<std::int32_t>(Live<TextLabel>(h, "TextLabel").alignment); }
// Alignment crosses as the enum's own number, so the C# enum has to keep the same order. Numbers
// outside 0..8 would cast to a value with no enumerator; they become UpperLeft, for example 9 or
// -1.
void LabelSetAlignment(std::int64_t h, std::int32_t alignment) {
  Live<TextLabel>(h, "TextLabel").alignment =
      alignment >= 0 && alignment <= 8 ? static_cast<TextAlignment>(alignment) : TextAlignment::UpperLeft;
}
std::int32_t LabelOverflow(std::int64_t h) { return static_cast<std::int32_t>(Live<TextLabel>(h, "TextLabel").overflow); }
// Follows the same scheme as LabelSetAlignment with five modes: 0..4 are cast, and anything else
// becomes Wrap. Adding a mode to TextOverflow means raising the upper bound here too.
void LabelSetOverflow(std::int64_t h, std::int32_t mode) {
  Live<TextLabel>(h, "TextLabel").overflow = mode >= 0 && mode <= 4 ? static_cast<TextOverflow>(mode) : TextOverflow::Wrap;
}
bool LabelRichText(std::int64_t h) { return Live<TextLabel>(h, "TextLabel").richText; }
void LabelSetRichText(std::int64_t h, bool on) { Live<TextLabel>(h, "TextLabel").richText = on; }

ScriptRef ImageAdd(std::int64_t node) { return Wrap(&LiveNode(node).AddComponent<ImageView>(), "Quorvel.ImageView"); }
// As its own class: an endless image read back is the one added.
ScriptRef ImageGet(std::int64_t node) { return WrapGraphic(LiveNode(node).GetComponent<ImageView>()); }
ScriptRef ImageSprite(std::int64_t h) { return Out(Live<ImageView>(h, "ImageView").sprite); }
void ImageSetSprite(std::int64_t h, ScriptRef sprite) { Live<ImageView>(h, "ImageView").sprite = Text(sprite); }
float ImageFill(std::int64_t h) { return Live<ImageView>(h, "ImageView").fillAmount(); }
void ImageSetFill(std::int64_t h, float amount) { Live<ImageView>(h, "ImageView").setFillAmount(amount); }

// ---- UIButtonExtension

UIButtonExtension& Button(std::int64_t h) { return Live<UIButtonExtension>(h, "UIButtonExtension"); }
// The engine's plain button has its click only; the product's button all six.
ButtonClickedEvent& ButtonEvent(std::int64_t h, std::int32_t which) {
  // This test comes first because Button(h) asks for a UIButtonExtension, which a plain
  // ButtonControl need not be. Only event 0 is answered here; with any other number, even a
  // ButtonControl handle goes on to Button(h).
  if (auto* plain = dynamic_cast<ButtonControl*>(HostHandles::ComponentOf(h)); plain && which == 0) return plain->onClick();
  // The handle is resolved before the event number is looked at, so a handle that Live rejects is
  // reported ahead of a wrong number.
  UIButtonExtension& b = Button(h);
  switch (which) {
    case 0: return b.onClick();
    case 1: return b.onLongClick();
    case 2: return b.onDown();
    case 3: return b.onUp();
    case 4: return b.onEnter();
    case 5: return b.onExit();
    // An unknown number must throw because the function returns a reference and has no neutral
    // event to give. For example, 6 reaches the script as ArgumentOutOfRangeException with "No
    // button event 6".
    default: throw ScriptError("System.ArgumentOutOfRangeException", "No button event " + std::to_string(which), "");
  }
}
ScriptRef ButtonAdd(std::int64_t node) { return Wrap(&LiveNode(node).AddComponent<UIButtonExtension>(), "Quorvel.UIButtonExtension"); }
ScriptRef ButtonGet(std::int64_t node) { return Wrap(LiveNode(node).GetComponent<UIButtonExtension>(), "Quorvel.UIButtonExtension"); }
ScriptRef ButtonNode(std::int64_t h) { return NodeRef(&Button(h).node()); }
// Adding, removing and invoking all pick their event through ButtonEvent, so the numbers 0 to 5
// mean the same in the three of them.
void ButtonAddListener(std::int64_t h, std::int32_t which, ScriptRef call) { AddTo(ButtonEvent(h, which), call); }
// Empties the one event chosen by which; listeners on the button's other events stay.
void ButtonRemoveListeners(std::int64_t h, std::int32_t which) { ButtonEvent(h, which).RemoveAllListeners(); }
void ButtonInvoke(std::int64_t h, std::int32_t which) { ButtonEvent(h, which).Invoke(); }
bool ButtonIsDown(std::int64_t h) { return Button(h).isDown(); }
bool ButtonIsEnter(std::int64_t h) { return Button(h).isEnter(); }
// Keeps "no text" apart from "empty text": a missing optional becomes null in the script, while an
// empty string crosses as an empty string.
ScriptRef ButtonText(std::int64_t h) {
  std::optional<std::string> text = Button(h).text();
  return text ? Out(*text) : nullptr;
}
void ButtonSetText(std::int64_t h, ScriptRef text) { Button(h).setText(Text(text)); }
float ButtonLongWait(std::int64_t h) { return Button(h).onLongWaitTime; }
// The wait is kept in seconds and goes through Finite, but it has no upper or lower limit here.
void ButtonSetLongWait(std::int64_t h, float seconds) { Button(h).onLongWaitTime = Finite(seconds); }
bool ButtonLongContinue(std::int64_t h) { return Button(h).onLongContinue; }
void ButtonSetLongContinue(std::int64_t h, bool on) { Button(h).onLongContinue = on; }
void ButtonPress(std::int64_t h) { Button(h).Press(); }
// Hands the task made by grow() to StartTask on the same button, and returns to the script without
// waiting for the animation.
void ButtonGrow(std::int64_t h) {
  UIButtonExtension& b = Button(h);
  b.StartTask(b.grow());
}
ScriptRef ButtonCreateRoot(ScriptRef name, float w, float h) {
  return NodeRef(&UIButtonExtension::CreateUIElementRoot(Text(name), Finite(w), Finite(h)));
}
// The parent goes through NodeOrNull and may be null, so what happens without a parent is decided
// by CreateUIObject.
ScriptRef ButtonCreateObject(ScriptRef name, std::int64_t parent) {
  return NodeRef(&UIButtonExtension::CreateUIObject(Text(name), NodeOrNull(parent)));
}
ScriptRef ButtonCreateText(ScriptRef name, ScriptRef text, std::int64_t parent) {
  return NodeRef(&UIButtonExtension::CreateUIText(Text(name), Text(text), NodeOrNull(parent)));
}
void ButtonDefaultTextValues(std::int64_t label) { UIButtonExtension::SetDefaultTextValues(Live<TextLabel>(label, "lbl")); }
// The two handles are treated differently: the child has to resolve to a node, since it is passed
// by reference, while the parent may be null.
void ButtonParentAndAlign(std::int64_t child, std::int64_t parent) {
  UIButtonExtension::SetParentAndAlign(LiveNode(child), NodeOrNull(parent));
}
void ButtonLayerRecursively(std::int64_t node, std::int32_t layer) { UIButtonExtension::SetLayerRecursively(LiveNode(node), layer); }
ScriptRef ButtonCreateNewUI() { return NodeRef(&UIButtonExtension::CreateNewUI()); }
ScriptRef ButtonFindRes(ScriptRef name) { return NodeRef(UIButtonExtension::findRes<SceneNode>(Text(name))); }

// ---- Toggles, groups, the marker, sliders

ScriptRef GroupAdd(std::int64_t node) { return Wrap(&LiveNode(node).AddComponent<ToggleGroup>(), "Quorvel.ToggleGroup"); }
bool GroupAllowSwitchOff(std::int64_t h) { return Live<ToggleGroup>(h, "ToggleGroup").allowSwitchOff; }
void GroupSetAllowSwitchOff(std::int64_t h, bool on) { Live<ToggleGroup>(h, "ToggleGroup").allowSwitchOff = on; }
bool GroupAnyOn(std::int64_t h) { return Live<ToggleGroup>(h, "ToggleGroup").AnyTogglesOn(); }
void GroupAllOff(std::int64_t h) { Live<ToggleGroup>(h, "ToggleGroup").SetAllTogglesOff(); }

ToggleControl& Toggle(std::int64_t h) { return Live<ToggleControl>(h, "ToggleControl"); }
ScriptRef ToggleAdd(std::int64_t node) { return Wrap(&LiveNode(node).AddComponent<ToggleControl>(), "Quorvel.ToggleControl"); }
ScriptRef ToggleGet(std::int64_t node) { return Wrap(LiveNode(node).GetComponent<ToggleControl>(), "Quorvel.ToggleControl"); }
ScriptRef ToggleNode(std::int64_t h) { return NodeRef(&Toggle(h).node()); }
bool ToggleIsOn(std::int64_t h) { return Toggle(h).isOn(); }
// With notify set, the change goes through setIsOn; otherwise SetIsOnWithoutNotify is used, which
// lets a script bring a toggle in line with its data without setting off its own value-changed
// handler.
void ToggleSetIsOn(std::int64_t h, bool on, bool notify) {
  if (notify) Toggle(h).setIsOn(on);
  else Toggle(h).SetIsOnWithoutNotify(on);
}
// Handle 0 means no group and takes the toggle out of its current one. Any other handle has to
// resolve to a ToggleGroup.
void ToggleSetGroup(std::int64_t h, std::int64_t group) {
  Toggle(h).setGroup(group == 0 ? nullptr : &Live<ToggleGroup>(group, "ToggleGroup"));
}
void ToggleAddValueChanged(std::int64_t h, ScriptRef call) { AddTo(Toggle(h).onValueChanged(), call); }
void ToggleSetGraphic(std::int64_t h, std::int64_t check) { Toggle(h).setGraphic(GraphicOrNull(check)); }
// Uses WrapGraphic because the check may be any kind of Graphic, so no fixed class name can be
// given here as ToggleGet does.
ScriptRef ToggleCheckGraphic(std::int64_t h) { return WrapGraphic(Toggle(h).graphic.get()); }
// The getter returns the enum's own number while the setter compares with 1, so a script reads
// back the mark it set only as long as CheckBox has the value 1.
std::int32_t ToggleMarkOf(std::int64_t h) { return static_cast<std::int32_t>(Toggle(h).look.mark); }
// Only 1 selects the check box; all other numbers switch the mark off.
void ToggleSetMark(std::int64_t h, std::int32_t mark) { Toggle(h).look.mark = mark == 1 ? ToggleMark::CheckBox : ToggleMark::None; }
// 0 the face while off, 1 while on, 2 the box, 3 the check.
void ToggleSetLookColor(std::int64_t h, std::int32_t which, float r, float g, float b, float a) {
  // A reference, not a copy: the pointers below lead into the toggle's own look, so writing
  // through them recolours the toggle itself.
  ToggleLook& look = Toggle(h).look;
  // The order of this array is the numbering scripts use. Reordering it would silently swap the
  // colours, and a fifth entry also needs the bound below raised.
  Color* colors[] = {&look.offColor, &look.onColor, &look.boxColor, &look.checkColor};
  // Has to come before the array is indexed. A wrong number is ignored without an error, unlike in
  // ButtonEvent, which throws.
  if (which < 0 || which > 3) return;
  *colors[which] = Color{Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)};
}

// Takes the marker's whole setup in one call. The fields are filled in after AddComponent, so any
// code that runs while the component is being added sees their defaults; the target may be null.
ScriptRef MarkerAdd(std::int64_t node, std::int64_t target, bool useAnimation, float x, float y, float z) {
  auto& marker = LiveNode(node).AddComponent<ToggleGroupMarker>();
  marker.target = NodeOrNull(target);
  marker.useAnimation = useAnimation;
  marker.offset = {Finite(x), Finite(y), Finite(z)};
  return Wrap(&marker, "Quorvel.ToggleGroupMarker");
}
float MarkerSpeed(std::int64_t h) { return Live<ToggleGroupMarker>(h, "ToggleGroupMarker").speed; }
void MarkerSetSpeed(std::int64_t h, float seconds) { Live<ToggleGroupMarker>(h, "ToggleGroupMarker").speed = Finite(seconds); }

ScriptRef SliderAdd(std::int64_t node) { return Wrap(&LiveNode(node).AddComponent<SliderControl>(), "Quorvel.SliderControl"); }
float SliderValue(std::int64_t h) { return Live<SliderControl>(h, "SliderControl").value(); }
void SliderSetValue(std::int64_t h, float value) { Live<SliderControl>(h, "SliderControl").setValue(value); }
void SliderAddValueChanged(std::int64_t h, ScriptRef call) { AddTo(Live<SliderControl>(h, "SliderControl").onValueChanged(), call); }

// ---- Scroll views, the dropdown, wheels, the date picker

ScriptRef ScrollAdd(std::int64_t node, std::int64_t content) {
  // The view is added first and its content linked afterwards. When no content node is given,
  // view.content is left as AddComponent made it.
  auto& view = LiveNode(node).AddComponent<ScrollView>();
  if (SceneNode* c = NodeOrNull(content)) {
    UiRect* rect = c->GetComponent<UiRect>();
    // The view refers to the content's UiRect and not to its node, so a content node without one
    // gets it here.
    view.content = rect ? rect : &c->AddComponent<UiRect>();
  }
  return Wrap(&view, "Quorvel.ScrollView");
}
// Tells whether scrolling is switched on along an axis: 0 is horizontal, any other number
// vertical. The position is read by ScrollNormalized.
bool ScrollAxis(std::int64_t h, std::int32_t axis) {
  auto& view = Live<ScrollView>(h, "ScrollView");
  return axis == 0 ? view.horizontal : view.vertical;
}
void ScrollSetAxis(std::int64_t h, std::int32_t axis, bool on) {
  auto& view = Live<ScrollView>(h, "ScrollView");
  (axis == 0 ? view.horizontal : view.vertical) = on;
}
void ScrollAddValueChanged(std::int64_t h, ScriptRef call) { AddTo(Live<ScrollView>(h, "ScrollView").onValueChanged(), call); }
std::int32_t ScrollMovementType(std::int64_t h) { return static_cast<std::int32_t>(Live<ScrollView>(h, "ScrollView").movementType); }
// Accepts 0..2 as the enum's own numbers; anything else, such as 3 or -1, falls back to Elastic.
void ScrollSetMovementType(std::int64_t h, std::int32_t type) {
  Live<ScrollView>(h, "ScrollView").movementType = type >= 0 && type <= 2 ? static_cast<ScrollMovement>(type) : ScrollMovement::Elastic;
}
bool ScrollInertia(std::int64_t h) { return Live<ScrollView>(h, "ScrollView").inertia; }
void ScrollSetInertia(std::int64_t h, bool on) { Live<ScrollView>(h, "ScrollView").inertia = on; }
float ScrollDeceleration(std::int64_t h) { return Live<ScrollView>(h, "ScrollView").decelerationRate; }
void ScrollSetDeceleration(std::int64_t h, float rate) { Live<ScrollView>(h, "ScrollView").decelerationRate = Clamp01(rate); }
float ScrollElasticity(std::int64_t h) { return Live<ScrollView>(h, "ScrollView").elasticity; }
// Limits the time to 0..10 seconds, so 25 is stored as 10 and -1 as 0. As in SetRect, Finite comes
// before the clamp.
void ScrollSetElasticity(std::int64_t h, float seconds) {
  Live<ScrollView>(h, "ScrollView").elasticity = std::clamp(Finite(seconds), 0.0f, 10.0f);
}
// Returns one coordinate per call, x for axis 0 and y otherwise, so a script that wants both calls
// it twice.
float ScrollNormalized(std::int64_t h, std::int32_t axis) {
  const Vector2 p = Live<ScrollView>(h, "ScrollView").normalizedPosition();
  return axis == 0 ? p.x : p.y;
}
void ScrollScrollTo(std::int64_t h, float x, float y, bool animated) {
  Live<ScrollView>(h, "ScrollView").ScrollTo(Vector2{Finite(x), Finite(y)}, animated);
}
// Takes an offset like ScrollScrollTo but has no animated choice: it goes to SetContentOffset
// directly.
void ScrollSetOffset(std::int64_t h, float x, float y) { Live<ScrollView>(h, "ScrollView").SetContentOffset(Vector2{Finite(x), Finite(y)}); }
void ScrollStop(std::int64_t h) { Live<ScrollView>(h, "ScrollView").StopMovement(); }

VeskDropdown& Dropdown(std::int64_t h) { return Live<VeskDropdown>(h, "VeskDropdown"); }
// The template node may be null. It is set before the wrapper is returned, so the script cannot
// call DropdownShow on this dropdown ahead of that.
ScriptRef DropdownAdd(std::int64_t node, std::int64_t templateNode) {
  auto& dropdown = LiveNode(node).AddComponent<VeskDropdown>();
  dropdown.templateNode = NodeOrNull(templateNode);
  return Wrap(&dropdown, "Quorvel.VeskDropdown");
}
// Only the text comes from the script; the option's second field is left empty. Options are
// appended, so their index is the order of these calls, starting from 0 after
// DropdownClearOptions.
void DropdownAddOption(std::int64_t h, ScriptRef text) { Dropdown(h).options.push_back({Text(text), ""}); }
void DropdownClearOptions(std::int64_t h) { Dropdown(h).options.clear(); }
std::int32_t DropdownValue(std::int64_t h) { return Dropdown(h).value(); }
void DropdownSetValue(std::int64_t h, std::int32_t value) { Dropdown(h).setValue(value); }
bool DropdownAlways(std::int64_t h) { return Dropdown(h).AlwaysCallback; }
void DropdownSetAlways(std::int64_t h, bool on) { Dropdown(h).AlwaysCallback = on; }
bool DropdownIsShow(std::int64_t h) { return Dropdown(h).IsShow; }
bool DropdownExpanded(std::int64_t h) { return Dropdown(h).IsExpanded(); }
// Assigns a single listener, so a second call replaces the first, whereas DropdownAddValueChanged
// adds to those already there.
void DropdownSetOnShow(std::int64_t h, ScriptRef call) { Dropdown(h).OnShow = In<UiEvent<bool>::Listener>(call); }
void DropdownAddValueChanged(std::int64_t h, ScriptRef call) { AddTo(Dropdown(h).onValueChanged(), call); }
void DropdownShow(std::int64_t h) { Dropdown(h).Show(); }
void DropdownHide(std::int64_t h) { Dropdown(h).Hide(); }

PickerWheel& Wheel(std::int64_t h) { return Live<PickerWheel>(h, "PickerWheel"); }
ScriptRef WheelAdd(std::int64_t node) { return Wrap(&LiveNode(node).AddComponent<PickerWheel>(), "Quorvel.PickerWheel"); }
ScriptRef WheelGet(std::int64_t node) { return Wrap(LiveNode(node).GetComponent<PickerWheel>(), "Quorvel.PickerWheel"); }
std::int32_t WheelCount(std::int64_t h) { return Wheel(h).itemCount(); }
void WheelSetCount(std::int64_t h, std::int32_t count) { Wheel(h).setItemCount(count); }
// Read only for scripts: the selection has no setter in kRows and is moved with WheelScrollTo,
// while WheelSetInitial sets a separate starting index.
std::int32_t WheelSelected(std::int64_t h) { return Wheel(h).selectedItemIndex(); }
std::int32_t WheelInitial(std::int64_t h) { return Wheel(h).initialItemIndex(); }
void WheelSetInitial(std::int64_t h, std::int32_t index) { Wheel(h).setInitialItemIndex(index); }
void WheelScrollTo(std::int64_t h, std::int32_t index, bool animated) { Wheel(h).ScrollToItem(index, animated); }
void WheelAddSelected(std::int64_t h, ScriptRef call) { AddTo(Wheel(h).onItemSelected(), call); }
// The axis crosses as 0 for horizontal and 1 for vertical. The setter below takes any number other
// than 0 as vertical.
std::int32_t WheelAxis(std::int64_t h) { return Wheel(h).layoutAxis() == LayoutAxis::Horizontal ? 0 : 1; }
void WheelSetAxis(std::int64_t h, std::int32_t axis) { Wheel(h).setLayoutAxis(axis == 0 ? LayoutAxis::Horizontal : LayoutAxis::Vertical); }
ScriptRef WheelContent(std::int64_t h) { return NodeRef(Wheel(h).contentNode()); }
ScriptRef WheelCaption(std::int64_t h, std::int32_t index) {
  const auto& captions = Wheel(h).captions();
  // The negative test runs before the cast, since -1 as a size_t would turn into a huge number.
  // With 12 captions, 0 to 11 give a text, while -1 and 12 give null and no exception.
  if (index < 0 || static_cast<std::size_t>(index) >= captions.size()) return nullptr;
  return Out(captions[static_cast<std::size_t>(index)]);
}

DatePicker& Picker(std::int64_t h) { return Live<DatePicker>(h, "DatePicker"); }
ScriptRef PickerCreate(ScriptRef name, std::int64_t parent, std::int32_t columns) {
  Engine* engine = Engine::Current();
  if (engine == nullptr) NullReference("Engine");
  // Drops the bits that are not columns. If nothing is left, the picker is made with all columns:
  // 0 therefore means "all", and so does -1, whose set bits cover the whole mask.
  const unsigned chosen = static_cast<unsigned>(columns) & DatePicker::kAll;
  // Create makes the picker under the given parent, so unlike the Add functions this one takes a
  // name and not an existing node.
  DatePicker& picker = DatePicker::Create(*engine, Text(name), NodeOrNull(parent), chosen == 0 ? DatePicker::kAll : chosen);
  return Wrap(&picker, "Quorvel.DatePicker");
}
void PickerSetYearRange(std::int64_t h, std::int32_t first, std::int32_t last) { Picker(h).SetYearRange(first, last); }
std::int32_t PickerMaxYear(std::int64_t h) { return Picker(h).m_MaxYear; }
void PickerSetOnDateTimeChanged(std::int64_t h, ScriptRef call) {
  // Null unsubscribes by emptying the host callback. It is handled apart so that no lambda around
  // an empty delegate is left installed.
  if (call == nullptr) {
    Picker(h).onDateTimeChanged = nullptr;
    return;
  }
  // The whole selection crosses as GetCurTime's text: "2024-05-05 08:05:09".
  ScriptDelegate d = InDelegate(call);
  // The lambda is stored in the picker it reports on, so it holds the picker weakly and does not
  // own it. Capturing the raw reference would leave it dangling if a copy of the callback outlived
  // the picker.
  WeakRef<DatePicker> picker(&Picker(h));
  // Replaces any earlier callback. The time passed in is ignored: the text is read from the picker
  // when the callback runs, so it matches what GetCurTimeNative returns at that moment.
  Picker(h).onDateTimeChanged = [d, picker](const DatePicker::LocalTime&) {
    // Both the picker and the delegate are tested on each call, and if either is gone the change
    // is dropped quietly.
    if (const DatePicker* p = picker.get(); p && !d.IsNull()) d.Invoke({ScriptValue(p->GetCurTime())});
  };
}
// Columns run from year = 0 to minute = 4. Seconds are the default, so 5 and any number out of
// range give the second.
std::int32_t PickerPart(std::int64_t h, std::int32_t column) {
  DatePicker& p = Picker(h);
  switch (column) {
    case 0: return p.Year();
    case 1: return p.Month();
    case 2: return p.Day();
    case 3: return p.Hour();
    case 4: return p.Minute();
    default: return p.Second();
  }
}
std::int32_t PickerMinYear(std::int64_t h) { return Picker(h).m_MinYear; }
ScriptRef PickerWheelOf(std::int64_t h, std::int32_t column) {
  // Guards the index into wheels. Here a column outside 0..5 gives null, in contrast to
  // PickerPart, which answers with the second.
  if (column < 0 || column > 5) return nullptr;
  return Wrap(Picker(h).wheels[static_cast<std::size_t>(column)].get(), "Quorvel.PickerWheel");
}
ScriptRef PickerText(std::int64_t h, std::int32_t column, std::int32_t index) { return Out(Picker(h).GetText(column, index)); }
std::int32_t PickerDayCount(std::int64_t h, std::int32_t month) { return Picker(h).GetDayCount(month); }
ScriptRef GetCurTimeNative(std::int64_t h) { return Out(Picker(h).GetCurTime()); }
void PickerInitNow(std::int64_t h) { Picker(h).InitNowTime(); }
void PickerUpdateNow(std::int64_t h) { Picker(h).UpdateNowTime(); }
// Sets one callback for hour, minute and second, replacing the one before. Its three-integer
// signature is the last shape registered in RegisterCallbackShapes, and the two have to change
// together.
void PickerSetOnTimeChanged(std::int64_t h, ScriptRef call) {
  Picker(h).onTimeChanged = In<std::function<void(std::int32_t, std::int32_t, std::int32_t)>>(call);
}

// ---- Tweens

std::function<void()> Completion(ScriptRef call) { return In<std::function<void()>>(call); }
// Moves the node to a local position, the same space SetLocalPosition writes. The returned id is
// not accepted by any function in kRows: scripts cancel and query tweens by node.
std::uint64_t TweenMove(std::int64_t node, float x, float y, float z, float seconds, ScriptRef onComplete) {
  const TweenId id = Tweens::MoveLocal(LiveNode(node), {Finite(x), Finite(y), Finite(z)}, Finite(seconds));
  // The completion is attached by id, so the tween has to exist first. Without a callback nothing
  // is attached.
  if (onComplete != nullptr) Tweens::SetOnComplete(id, Completion(onComplete));
  return id;
}
std::uint64_t TweenColor(std::int64_t graphic, float r, float g, float b, float a, float seconds, ScriptRef onComplete) {
  Graphic& target = Live<Graphic>(graphic, "graphic");
  const Color to{Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)};
  // Labels have a tween of their own, and a script may hold one as a plain Graphic, so the
  // object's real type decides: a TextLabel goes to TextColor, and everything else to ColorOf.
  auto* label = dynamic_cast<TextLabel*>(&target);
  const TweenId id = label ? Tweens::TextColor(*label, to, Finite(seconds)) : Tweens::ColorOf(target, to, Finite(seconds));
  if (onComplete != nullptr) Tweens::SetOnComplete(id, Completion(onComplete));
  return id;
}
// Works on a node and not on a graphic handle as TweenColor does, since the fade is for a group.
std::uint64_t TweenFadeGroup(std::int64_t node, float alpha, float seconds, ScriptRef onComplete) {
  const TweenId id = Tweens::FadeGroup(LiveNode(node), Finite(alpha), Finite(seconds));
  if (onComplete != nullptr) Tweens::SetOnComplete(id, Completion(onComplete));
  return id;
}
// Takes a node, not a tween id. TweenCancelAll below needs no node and is not limited to one.
void TweenCancel(std::int64_t node) { Tweens::Cancel(LiveNode(node)); }
void TweenCancelAll() { Tweens::CancelAll(); }
bool TweenIsTweening(std::int64_t node) { return Tweens::IsTweening(LiveNode(node)); }

using R = ScriptInternalCall;
const ScriptInternalCall kRows[] = {
    R::Of<&CreateNode>("Quorvel.UI::UiCreateNode"),
    R::Of<&FindNode>("Quorvel.UI::UiFindNode"),
    R::Of<&FindChild>("Quorvel.UI::UiFindChild"),
    R::Of<&DestroyNode>("Quorvel.UI::UiDestroy"),
    R::Of<&SetLocalPosition>("Quorvel.UI::UiSetLocalPosition"),
    R::Of<&LocalPosition>("Quorvel.UI::UiLocalPosition"),
    R::Of<&SetSize>("Quorvel.UI::UiSetSize"),
    R::Of<&CreateCanvas>("Quorvel.UI::UiCreateCanvas"),
    R::Of<&SetRect>("Quorvel.UI::UiSetRect"),
    R::Of<&GraphicNode>("Quorvel.Graphic::GraphicNode"),
    R::Of<&GraphicColor>("Quorvel.Graphic::GraphicColor"),
    R::Of<&GraphicSetColor>("Quorvel.Graphic::GraphicSetColor"),
    R::Of<&LabelAdd>("Quorvel.TextLabel::LabelAdd"),
    R::Of<&LabelGet>("Quorvel.TextLabel::LabelGet"),
    R::Of<&LabelText>("Quorvel.TextLabel::LabelText"),
    R::Of<&LabelSetText>("Quorvel.TextLabel::LabelSetText"),
    R::Of<&LabelFontSize>("Quorvel.TextLabel::LabelFontSize"),
    R::Of<&LabelSetFontSize>("Quorvel.TextLabel::LabelSetFontSize"),
    R::Of<&LabelAlignment>("Quorvel.TextLabel::LabelAlignment"),
    R::Of<&LabelSetAlignment>("Quorvel.TextLabel::LabelSetAlignment"),
    R::Of<&LabelOverflow>("Quorvel.TextLabel::LabelOverflow"),
    R::Of<&LabelSetOverflow>("Quorvel.TextLabel::LabelSetOverflow"),
    R::Of<&LabelRichText>("Quorvel.TextLabel::LabelRichText"),
    R::Of<&LabelSetRichText>("Quorvel.TextLabel::LabelSetRichText"),
    R::Of<&ImageAdd>("Quorvel.ImageView::ImageAdd"),
    R::Of<&ImageGet>("Quorvel.ImageView::ImageGet"),
    R::Of<&ImageSprite>("Quorvel.ImageView::ImageSprite"),
    R::Of<&ImageSetSprite>("Quorvel.ImageView::ImageSetSprite"),
    R::Of<&ImageFill>("Quorvel.ImageView::ImageFill"),
    R::Of<&ImageSetFill>("Quorvel.ImageView::ImageSetFill"),
    R::Of<&ButtonAddListener>("Quorvel.ButtonClickedEvent::ButtonAddListener"),
    R::Of<&ButtonRemoveListeners>("Quorvel.ButtonClickedEvent::ButtonRemoveListeners"),
    R::Of<&ButtonInvoke>("Quorvel.ButtonClickedEvent::ButtonInvoke"),
    R::Of<&ButtonAdd>("Quorvel.UIButtonExtension::ButtonAdd"),
    R::Of<&ButtonGet>("Quorvel.UIButtonExtension::ButtonGet"),
    R::Of<&ButtonNode>("Quorvel.UIButtonExtension::ButtonNode"),
    R::Of<&ButtonIsDown>("Quorvel.UIButtonExtension::ButtonIsDown"),
    R::Of<&ButtonIsEnter>("Quorvel.UIButtonExtension::ButtonIsEnter"),
    R::Of<&ButtonText>("Quorvel.UIButtonExtension::ButtonText"),
    R::Of<&ButtonSetText>("Quorvel.UIButtonExtension::ButtonSetText"),
    R::Of<&ButtonLongWait>("Quorvel.UIButtonExtension::ButtonLongWait"),
    R::Of<&ButtonSetLongWait>("Quorvel.UIButtonExtension::ButtonSetLongWait"),
    R::Of<&ButtonLongContinue>("Quorvel.UIButtonExtension::ButtonLongContinue"),
    R::Of<&ButtonSetLongContinue>("Quorvel.UIButtonExtension::ButtonSetLongContinue"),
    R::Of<&ButtonPress>("Quorvel.UIButtonExtension::ButtonPress"),
    R::Of<&ButtonGrow>("Quorvel.UIButtonExtension::ButtonGrow"),
    R::Of<&ButtonCreateRoot>("Quorvel.UIButtonExtension::ButtonCreateRoot"),
    R::Of<&ButtonCreateObject>("Quorvel.UIButtonExtension::ButtonCreateObject"),
    R::Of<&ButtonCreateText>("Quorvel.UIButtonExtension::ButtonCreateText"),
    R::Of<&ButtonDefaultTextValues>("Quorvel.UIButtonExtension::ButtonDefaultTextValues"),
    R::Of<&ButtonParentAndAlign>("Quorvel.UIButtonExtension::ButtonParentAndAlign"),
    R::Of<&ButtonLayerRecursively>("Quorvel.UIButtonExtension::ButtonLayerRecursively"),
    R::Of<&ButtonCreateNewUI>("Quorvel.UIButtonExtension::ButtonCreateNewUI"),
    R::Of<&ButtonFindRes>("Quorvel.UIButtonExtension::ButtonFindRes"),
    R::Of<&GroupAdd>("Quorvel.ToggleGroup::GroupAdd"),
    R::Of<&GroupAllowSwitchOff>("Quorvel.ToggleGroup::GroupAllowSwitchOff"),
    R::Of<&GroupSetAllowSwitchOff>("Quorvel.ToggleGroup::GroupSetAllowSwitchOff"),
    R::Of<&GroupAnyOn>("Quorvel.ToggleGroup::GroupAnyOn"),
    R::Of<&GroupAllOff>("Quorvel.ToggleGroup::GroupAllOff"),
    R::Of<&ToggleAdd>("Quorvel.ToggleControl::ToggleAdd"),
    R::Of<&ToggleGet>("Quorvel.ToggleControl::ToggleGet"),
    R::Of<&ToggleNode>("Quorvel.ToggleControl::ToggleNode"),
    R::Of<&ToggleIsOn>("Quorvel.ToggleControl::ToggleIsOn"),
    R::Of<&ToggleSetIsOn>("Quorvel.ToggleControl::ToggleSetIsOn"),
    R::Of<&ToggleSetGroup>("Quorvel.ToggleControl::ToggleSetGroup"),
    R::Of<&ToggleSetGraphic>("Quorvel.ToggleControl::ToggleSetGraphic"),
    R::Of<&ToggleCheckGraphic>("Quorvel.ToggleControl::ToggleCheckGraphic"),
    R::Of<&ToggleMarkOf>("Quorvel.ToggleControl::ToggleMarkOf"),
    R::Of<&ToggleSetMark>("Quorvel.ToggleControl::ToggleSetMark"),
    R::Of<&ToggleSetLookColor>("Quorvel.ToggleControl::ToggleSetLookColor"),
    R::Of<&ToggleAddValueChanged>("Quorvel.ToggleControl::ToggleAddValueChanged"),
    R::Of<&MarkerAdd>("Quorvel.ToggleGroupMarker::MarkerAdd"),
    R::Of<&MarkerSpeed>("Quorvel.ToggleGroupMarker::MarkerSpeed"),
    R::Of<&MarkerSetSpeed>("Quorvel.ToggleGroupMarker::MarkerSetSpeed"),
    R::Of<&SliderAdd>("Quorvel.SliderControl::SliderAdd"),
    R::Of<&SliderValue>("Quorvel.SliderControl::SliderValue"),
    R::Of<&SliderSetValue>("Quorvel.SliderControl::SliderSetValue"),
    R::Of<&SliderAddValueChanged>("Quorvel.SliderControl::SliderAddValueChanged"),
    R::Of<&ScrollAdd>("Quorvel.ScrollView::ScrollAdd"),
    R::Of<&ScrollAxis>("Quorvel.ScrollView::ScrollAxis"),
    R::Of<&ScrollSetAxis>("Quorvel.ScrollView::ScrollSetAxis"),
    R::Of<&ScrollAddValueChanged>("Quorvel.ScrollView::ScrollAddValueChanged"),
    R::Of<&ScrollMovementType>("Quorvel.ScrollView::ScrollMovementType"),
    R::Of<&ScrollSetMovementType>("Quorvel.ScrollView::ScrollSetMovementType"),
    R::Of<&ScrollInertia>("Quorvel.ScrollView::ScrollInertia"),
    R::Of<&ScrollSetInertia>("Quorvel.ScrollView::ScrollSetInertia"),
    R::Of<&ScrollDeceleration>("Quorvel.ScrollView::ScrollDeceleration"),
    R::Of<&ScrollSetDeceleration>("Quorvel.ScrollView::ScrollSetDeceleration"),
    R::Of<&ScrollElasticity>("Quorvel.ScrollView::ScrollElasticity"),
    R::Of<&ScrollSetElasticity>("Quorvel.ScrollView::ScrollSetElasticity"),
    R::Of<&ScrollNormalized>("Quorvel.ScrollView::ScrollNormalized"),
    R::Of<&ScrollScrollTo>("Quorvel.ScrollView::ScrollScrollTo"),
    R::Of<&ScrollSetOffset>("Quorvel.ScrollView::ScrollSetOffset"),
    R::Of<&ScrollStop>("Quorvel.ScrollView::ScrollStop"),
    R::Of<&DropdownAdd>("Quorvel.VeskDropdown::DropdownAdd"),
    R::Of<&DropdownAddOption>("Quorvel.VeskDropdown::DropdownAddOption"),
    R::Of<&DropdownClearOptions>("Quorvel.VeskDropdown::DropdownClearOptions"),
    R::Of<&DropdownValue>("Quorvel.VeskDropdown::DropdownValue"),
    R::Of<&DropdownSetValue>("Quorvel.VeskDropdown::DropdownSetValue"),
    R::Of<&DropdownAlways>("Quorvel.VeskDropdown::DropdownAlways"),
    R::Of<&DropdownSetAlways>("Quorvel.VeskDropdown::DropdownSetAlways"),
    R::Of<&DropdownIsShow>("Quorvel.VeskDropdown::DropdownIsShow"),
    R::Of<&DropdownExpanded>("Quorvel.VeskDropdown::DropdownExpanded"),
    R::Of<&DropdownSetOnShow>("Quorvel.VeskDropdown::DropdownSetOnShow"),
    R::Of<&DropdownAddValueChanged>("Quorvel.VeskDropdown::DropdownAddValueChanged"),
    R::Of<&DropdownShow>("Quorvel.VeskDropdown::DropdownShow"),
    R::Of<&DropdownHide>("Quorvel.VeskDropdown::DropdownHide"),
    R::Of<&WheelAdd>("Quorvel.PickerWheel::WheelAdd"),
    R::Of<&WheelGet>("Quorvel.PickerWheel::WheelGet"),
    R::Of<&WheelCount>("Quorvel.PickerWheel::WheelCount"),
    R::Of<&WheelSetCount>("Quorvel.PickerWheel::WheelSetCount"),
    R::Of<&WheelSelected>("Quorvel.PickerWheel::WheelSelected"),
    R::Of<&WheelInitial>("Quorvel.PickerWheel::WheelInitial"),
    R::Of<&WheelSetInitial>("Quorvel.PickerWheel::WheelSetInitial"),
    R::Of<&WheelScrollTo>("Quorvel.PickerWheel::WheelScrollTo"),
    R::Of<&WheelAddSelected>("Quorvel.PickerWheel::WheelAddSelected"),
    R::Of<&WheelAxis>("Quorvel.PickerWheel::WheelAxis"),
    R::Of<&WheelSetAxis>("Quorvel.PickerWheel::WheelSetAxis"),
    R::Of<&WheelContent>("Quorvel.PickerWheel::WheelContent"),
    R::Of<&WheelCaption>("Quorvel.PickerWheel::WheelCaption"),
    R::Of<&PickerCreate>("Quorvel.DatePicker::PickerCreate"),
    R::Of<&PickerSetYearRange>("Quorvel.DatePicker::PickerSetYearRange"),
    R::Of<&PickerMaxYear>("Quorvel.DatePicker::PickerMaxYear"),
    R::Of<&PickerSetOnDateTimeChanged>("Quorvel.DatePicker::PickerSetOnDateTimeChanged"),
    R::Of<&PickerPart>("Quorvel.DatePicker::PickerPart"),
    R::Of<&PickerMinYear>("Quorvel.DatePicker::PickerMinYear"),
    R::Of<&PickerWheelOf>("Quorvel.DatePicker::PickerWheelOf"),
    R::Of<&PickerText>("Quorvel.DatePicker::PickerText"),
    R::Of<&PickerDayCount>("Quorvel.DatePicker::PickerDayCount"),
    R::Of<&GetCurTimeNative>("Quorvel.DatePicker::GetCurTimeNative"),
    R::Of<&PickerInitNow>("Quorvel.DatePicker::PickerInitNow"),
    R::Of<&PickerUpdateNow>("Quorvel.DatePicker::PickerUpdateNow"),
    R::Of<&PickerSetOnTimeChanged>("Quorvel.DatePicker::PickerSetOnTimeChanged"),
    R::Of<&TweenMove>("Quorvel.Tweens::TweenMove"),
    R::Of<&TweenColor>("Quorvel.Tweens::TweenColor"),
    R::Of<&TweenFadeGroup>("Quorvel.Tweens::TweenFadeGroup"),
    R::Of<&TweenCancel>("Quorvel.Tweens::TweenCancel"),
    R::Of<&TweenCancelAll>("Quorvel.Tweens::TweenCancelAll"),
    R::Of<&TweenIsTweening>("Quorvel.Tweens::TweenIsTweening"),
};

}  // namespace

// The span points at the static table and copies nothing, so it stays valid after the call and
// callers need not keep anything alive.
std::span<const ScriptInternalCall> UiBindings::Rows() { return kRows; }

// Registers a converter for each delegate signature that the listener functions above turn into
// typed host callbacks. A new function that takes a callback with another signature needs its
// shape added here, along with its row in kRows.
void UiBindings::RegisterCallbackShapes(ScriptRuntime& runtime) {
  using S = DelegateShapes;
  // ButtonAddListener and the tweens' completions.
  S::ActionConverter<>(runtime, {});
  // ToggleAddValueChanged, DropdownSetOnShow; SliderAddValueChanged; ScrollAddValueChanged;
  // DropdownAddValueChanged, WheelAddSelected.
  S::ActionConverter<bool>(runtime, {S::kBool});
  // The C# parameter kinds in braces have to match the template arguments in number and order,
  // here a single float for the slider.
  S::ActionConverter<float>(runtime, {S::kFloat});
  // A scroll view reports both axes together in one Vector2.
  S::ActionConverter<Vector2>(runtime, {S::kVector2});
  // One integer shape serves both the dropdown's chosen value and the wheel's selected index.
  S::ActionConverter<std::int32_t>(runtime, {S::kInt});
  // PickerSetOnTimeChanged (hour, minute, second).
  S::ActionConverter<std::int32_t, std::int32_t, std::int32_t>(runtime, {S::kInt, S::kInt, S::kInt});
}

}  // namespace quorvel
