// The UI of hot-fix screens: nodes, text labels, images, the product's button, toggles and their
// groups, sliders, scroll views, the dropdown, picker wheels, the date picker and tweens. Components
// cross as handles of the host's table; their callbacks arrive through the delegate tables.
using System;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    public static class UI
    {
        // A node with a UI rectangle, under `parent` (null: at the scene root).
        public static SceneNode CreateNode(string name, SceneNode parent) { return UiCreateNode(name, Of(parent)); }
        // The first active node of that name, or null.
        public static SceneNode FindNode(string name) { return UiFindNode(name); }
        // The descendant at a "/"-separated path of child names, or null.
        public static SceneNode FindChild(SceneNode node, string path) { return UiFindChild(Of(node), path); }
        public static void Destroy(SceneNode node) { UiDestroy(Of(node)); }
        public static void SetLocalPosition(SceneNode node, Vector3 p) { UiSetLocalPosition(Of(node), p.x, p.y, p.z); }
        public static Vector3 GetLocalPosition(SceneNode node)
        {
            long h = Of(node);
            return new Vector3 { x = UiLocalPosition(h, 0), y = UiLocalPosition(h, 1), z = UiLocalPosition(h, 2) };
        }
        public static void SetSize(SceneNode node, float width, float height) { UiSetSize(Of(node), width, height); }
        // A canvas laid out for a 1280 x 720 landscape screen, scaled to the real one.
        public static SceneNode CreateCanvas(string name) { return UiCreateCanvas(name); }
        // Anchors as fractions of the parent (y up, 0 to 1), the offset of the centre from them and
        // the size beyond them, in canvas units.
        public static void SetRect(SceneNode node, float anchorMinX, float anchorMinY, float anchorMaxX, float anchorMaxY,
                                   float x, float y, float width, float height)
        {
            UiSetRect(Of(node), anchorMinX, anchorMinY, anchorMaxX, anchorMaxY, x, y, width, height);
        }

        internal static long Of(HostObject o) { return o == null ? 0 : o.handle; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode UiCreateNode(string name, long parent);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode UiFindNode(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode UiFindChild(long node, string path);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UiDestroy(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UiSetLocalPosition(long node, float x, float y, float z);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float UiLocalPosition(long node, int axis);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UiSetSize(long node, float width, float height);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode UiCreateCanvas(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void UiSetRect(long node, float anchorMinX, float anchorMinY, float anchorMaxX, float anchorMaxY,
                                     float x, float y, float width, float height);
    }

    // One finger of the touch input: its id, where it is and how far it moved since the last frame.
    public struct TouchFinger
    {
        public int fingerId;
        public Vector2 position;
        public Vector2 deltaPosition;
    }

    // Codes of a text label's alignment (TextAlignment on the host).
    public static class TextAlignment
    {
        public const int UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4,
            MiddleRight = 5, LowerLeft = 6, LowerCenter = 7, LowerRight = 8;
    }

    /// <summary>A text label's alignment, with the codes of <see cref="TextAlignment"/>.</summary>
    public enum Alignment
    {
        /// <summary>Top, left.</summary>
        UpperLeft = 0,
        /// <summary>Top, centred.</summary>
        UpperCenter = 1,
        /// <summary>Top, right.</summary>
        UpperRight = 2,
        /// <summary>Middle, left.</summary>
        MiddleLeft = 3,
        /// <summary>Middle, centred.</summary>
        MiddleCenter = 4,
        /// <summary>Middle, right.</summary>
        MiddleRight = 5,
        /// <summary>Bottom, left.</summary>
        LowerLeft = 6,
        /// <summary>Bottom, centred.</summary>
        LowerCenter = 7,
        /// <summary>Bottom, right.</summary>
        LowerRight = 8,
    }

    // Something drawn: its colour (alpha included).
    public abstract class Graphic : HostObject
    {
        internal Graphic(long handle) : base(handle) { }
        public SceneNode node { get { return GraphicNode(handle); } }
        public Color color
        {
            get { return new Color { r = GraphicColor(handle, 0), g = GraphicColor(handle, 1), b = GraphicColor(handle, 2), a = GraphicColor(handle, 3) }; }
            set { GraphicSetColor(handle, value.r, value.g, value.b, value.a); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode GraphicNode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GraphicColor(long handle, int channel);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GraphicSetColor(long handle, float r, float g, float b, float a);
    }

    public sealed class TextLabel : Graphic
    {
        internal TextLabel(long handle) : base(handle) { }
        public static TextLabel Add(SceneNode node) { return LabelAdd(UI.Of(node)); }
        public static TextLabel Get(SceneNode node) { return LabelGet(UI.Of(node)); }
        public string text { get { return LabelText(handle); } set { LabelSetText(handle, value); } }
        public int fontSize { get { return LabelFontSize(handle); } set { LabelSetFontSize(handle, value); } }
        public bool richText { get { return LabelRichText(handle); } set { LabelSetRichText(handle, value); } }
        // A TextAlignment code.
        public int alignment { get { return LabelAlignment(handle); } set { LabelSetAlignment(handle, value); } }
        /// <summary>The <see cref="alignment"/> as an <see cref="Alignment"/>.</summary>
        public Alignment textAlignment { get { return (Alignment)LabelAlignment(handle); } set { LabelSetAlignment(handle, (int)value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern TextLabel LabelAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern TextLabel LabelGet(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string LabelText(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LabelSetText(long handle, string text);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int LabelFontSize(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LabelSetFontSize(long handle, int size);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int LabelAlignment(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LabelSetAlignment(long handle, int alignment);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool LabelRichText(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LabelSetRichText(long handle, bool on);
    }

    public sealed class ImageView : Graphic
    {
        internal ImageView(long handle) : base(handle) { }
        public static ImageView Add(SceneNode node) { return ImageAdd(UI.Of(node)); }
        public static ImageView Get(SceneNode node) { return ImageGet(UI.Of(node)); }
        public string sprite { get { return ImageSprite(handle); } set { ImageSetSprite(handle, value); } }
        public float fillAmount { get { return ImageFill(handle); } set { ImageSetFill(handle, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ImageView ImageAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ImageView ImageGet(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ImageSprite(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ImageSetSprite(long handle, string sprite);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float ImageFill(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ImageSetFill(long handle, float amount);
    }

    // One of a button's events of parameterless listeners.
    public sealed class ButtonClickedEvent
    {
        readonly UIButtonExtension button;
        readonly int which;
        internal ButtonClickedEvent(UIButtonExtension button, int which) { this.button = button; this.which = which; }
        public void AddListener(Action call) { ButtonAddListener(button.handle, which, call); }
        public void RemoveAllListeners() { ButtonRemoveListeners(button.handle, which); }
        public void Invoke() { ButtonInvoke(button.handle, which); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonAddListener(long handle, int which, Action call);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonRemoveListeners(long handle, int which);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonInvoke(long handle, int which);
    }

    public sealed class UIButtonExtension : HostObject
    {
        internal UIButtonExtension(long handle) : base(handle) { }
        public static UIButtonExtension Add(SceneNode node) { return ButtonAdd(UI.Of(node)); }
        public static UIButtonExtension Get(SceneNode node) { return ButtonGet(UI.Of(node)); }

        public SceneNode node { get { return ButtonNode(handle); } }
        public ButtonClickedEvent onClick { get { return new ButtonClickedEvent(this, 0); } }
        public ButtonClickedEvent onLongClick { get { return new ButtonClickedEvent(this, 1); } }
        public ButtonClickedEvent onDown { get { return new ButtonClickedEvent(this, 2); } }
        public ButtonClickedEvent onUp { get { return new ButtonClickedEvent(this, 3); } }
        public ButtonClickedEvent onEnter { get { return new ButtonClickedEvent(this, 4); } }
        public ButtonClickedEvent onExit { get { return new ButtonClickedEvent(this, 5); } }
        public bool isDown { get { return ButtonIsDown(handle); } }
        public bool isEnter { get { return ButtonIsEnter(handle); } }
        // Null without a caption label; setting it then does nothing.
        public string text { get { return ButtonText(handle); } set { ButtonSetText(handle, value); } }
        public float onLongWaitTime { get { return ButtonLongWait(handle); } set { ButtonSetLongWait(handle, value); } }
        public bool onLongContinue { get { return ButtonLongContinue(handle); } set { ButtonSetLongContinue(handle, value); } }
        public bool interactable { get { return ButtonInteractable(handle); } set { ButtonSetInteractable(handle, value); } }
        public void Press() { ButtonPress(handle); }
        // Starts the long-press watcher, as a press does.
        public void grow() { ButtonGrow(handle); }

        public static SceneNode CreateUIElementRoot(string name, float w, float h) { return ButtonCreateRoot(name, w, h); }
        public static SceneNode CreateUIElementRoot(string name, Vector2 size) { return ButtonCreateRoot(name, size.x, size.y); }
        public static SceneNode CreateUIObject(string name, SceneNode parent) { return ButtonCreateObject(name, UI.Of(parent)); }
        public static SceneNode CreateUIText(string name, string text, SceneNode parent) { return ButtonCreateText(name, text, UI.Of(parent)); }
        public static void SetDefaultTextValues(TextLabel lbl) { ButtonDefaultTextValues(UI.Of(lbl)); }
        public static void SetParentAndAlign(SceneNode child, SceneNode parent) { ButtonParentAndAlign(UI.Of(child), UI.Of(parent)); }
        public static void SetLayerRecursively(SceneNode go, int layer) { ButtonLayerRecursively(UI.Of(go), layer); }
        public static SceneNode CreateNewUI() { return ButtonCreateNewUI(); }
        // The first node of that name, inactive ones included, or null.
        public static SceneNode findRes(string name) { return ButtonFindRes(name); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern UIButtonExtension ButtonAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern UIButtonExtension ButtonGet(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ButtonNode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ButtonIsDown(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ButtonIsEnter(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ButtonText(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonSetText(long handle, string text);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float ButtonLongWait(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonSetLongWait(long handle, float seconds);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ButtonLongContinue(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonSetLongContinue(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ButtonInteractable(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonSetInteractable(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonPress(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonGrow(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ButtonCreateRoot(string name, float w, float h);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ButtonCreateObject(string name, long parent);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ButtonCreateText(string name, string text, long parent);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonDefaultTextValues(long label);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonParentAndAlign(long child, long parent);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonLayerRecursively(long node, int layer);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ButtonCreateNewUI();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ButtonFindRes(string name);
    }

    public sealed class ToggleGroup : HostObject
    {
        internal ToggleGroup(long handle) : base(handle) { }
        public static ToggleGroup Add(SceneNode node) { return GroupAdd(UI.Of(node)); }
        public bool allowSwitchOff { get { return GroupAllowSwitchOff(handle); } set { GroupSetAllowSwitchOff(handle, value); } }
        public bool AnyTogglesOn() { return GroupAnyOn(handle); }
        public void SetAllTogglesOff() { GroupAllOff(handle); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ToggleGroup GroupAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GroupAllowSwitchOff(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GroupSetAllowSwitchOff(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GroupAnyOn(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GroupAllOff(long handle);
    }

    public sealed class ToggleControl : HostObject
    {
        internal ToggleControl(long handle) : base(handle) { }
        public static ToggleControl Add(SceneNode node) { return ToggleAdd(UI.Of(node)); }
        public static ToggleControl Get(SceneNode node) { return ToggleGet(UI.Of(node)); }
        public SceneNode node { get { return ToggleNode(handle); } }
        public bool isOn { get { return ToggleIsOn(handle); } set { ToggleSetIsOn(handle, value, true); } }
        public void SetIsOnWithoutNotify(bool on) { ToggleSetIsOn(handle, on, false); }
        public ToggleGroup group { set { ToggleSetGroup(handle, UI.Of(value)); } }
        public void AddValueChanged(Action<bool> call) { ToggleAddValueChanged(handle, call); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ToggleControl ToggleAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ToggleControl ToggleGet(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ToggleNode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ToggleIsOn(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ToggleSetIsOn(long handle, bool on, bool notify);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ToggleSetGroup(long handle, long group);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ToggleAddValueChanged(long handle, Action<bool> call);
    }

    public sealed class ToggleGroupMarker : HostObject
    {
        internal ToggleGroupMarker(long handle) : base(handle) { }
        // On the group's node: follows that group's toggles with `target`.
        public static ToggleGroupMarker Add(SceneNode groupNode, SceneNode target, bool useAnimation, Vector3 offset)
        {
            return MarkerAdd(UI.Of(groupNode), UI.Of(target), useAnimation, offset.x, offset.y, offset.z);
        }
        public float speed { get { return MarkerSpeed(handle); } set { MarkerSetSpeed(handle, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ToggleGroupMarker MarkerAdd(long node, long target, bool useAnimation, float x, float y, float z);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float MarkerSpeed(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void MarkerSetSpeed(long handle, float seconds);
    }

    public sealed class SliderControl : HostObject
    {
        internal SliderControl(long handle) : base(handle) { }
        public static SliderControl Add(SceneNode node) { return SliderAdd(UI.Of(node)); }
        public float value { get { return SliderValue(handle); } set { SliderSetValue(handle, value); } }
        public void AddValueChanged(Action<float> call) { SliderAddValueChanged(handle, call); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern SliderControl SliderAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float SliderValue(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SliderSetValue(long handle, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SliderAddValueChanged(long handle, Action<float> call);
    }

    public sealed class ScrollView : HostObject
    {
        internal ScrollView(long handle) : base(handle) { }
        // The view moves `content` (given a rectangle when it has none).
        public static ScrollView Add(SceneNode node, SceneNode content) { return ScrollAdd(UI.Of(node), UI.Of(content)); }
        public bool horizontal { get { return ScrollAxis(handle, 0); } set { ScrollSetAxis(handle, 0, value); } }
        public bool vertical { get { return ScrollAxis(handle, 1); } set { ScrollSetAxis(handle, 1, value); } }
        // Told the content's position after every movement.
        public void AddValueChanged(Action<Vector2> call) { ScrollAddValueChanged(handle, call); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ScrollView ScrollAdd(long node, long content);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ScrollAxis(long handle, int axis);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollSetAxis(long handle, int axis, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollAddValueChanged(long handle, Action<Vector2> call);
    }

    public sealed class VeskDropdown : HostObject
    {
        internal VeskDropdown(long handle) : base(handle) { }
        // The list is built from `templateNode` ("Viewport/Content/Item" under it) when it opens.
        public static VeskDropdown Add(SceneNode node, SceneNode templateNode) { return DropdownAdd(UI.Of(node), UI.Of(templateNode)); }
        public void AddOption(string text) { DropdownAddOption(handle, text); }
        public void ClearOptions() { DropdownClearOptions(handle); }
        public int value { get { return DropdownValue(handle); } set { DropdownSetValue(handle, value); } }
        public bool AlwaysCallback { get { return DropdownAlways(handle); } set { DropdownSetAlways(handle, value); } }
        public bool IsShow { get { return DropdownIsShow(handle); } }
        public bool IsExpanded { get { return DropdownExpanded(handle); } }
        public Action<bool> OnShow { set { DropdownSetOnShow(handle, value); } }
        public void AddValueChanged(Action<int> call) { DropdownAddValueChanged(handle, call); }
        public void Show() { DropdownShow(handle); }
        public void Hide() { DropdownHide(handle); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern VeskDropdown DropdownAdd(long node, long templateNode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DropdownAddOption(long handle, string text);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DropdownClearOptions(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int DropdownValue(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DropdownSetValue(long handle, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool DropdownAlways(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DropdownSetAlways(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool DropdownIsShow(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool DropdownExpanded(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DropdownSetOnShow(long handle, Action<bool> call);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DropdownAddValueChanged(long handle, Action<int> call);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DropdownShow(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DropdownHide(long handle);
    }

    public sealed class PickerWheel : HostObject
    {
        internal PickerWheel(long handle) : base(handle) { }
        public static PickerWheel Add(SceneNode node) { return WheelAdd(UI.Of(node)); }
        public static PickerWheel Get(SceneNode node) { return WheelGet(UI.Of(node)); }
        public int itemCount { get { return WheelCount(handle); } set { WheelSetCount(handle, value); } }
        public int selectedItemIndex { get { return WheelSelected(handle); } }
        public int initialItemIndex { get { return WheelInitial(handle); } set { WheelSetInitial(handle, value); } }
        public void ScrollToItem(int index, bool animated) { WheelScrollTo(handle, index, animated); }
        public void AddItemSelected(Action<int> call) { WheelAddSelected(handle, call); }
        // 0 horizontal, 1 vertical.
        public int layoutAxis { get { return WheelAxis(handle); } set { WheelSetAxis(handle, value); } }
        public SceneNode content { get { return WheelContent(handle); } }
        public string Caption(int index) { return WheelCaption(handle, index); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern PickerWheel WheelAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern PickerWheel WheelGet(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int WheelCount(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void WheelSetCount(long handle, int count);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int WheelSelected(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int WheelInitial(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void WheelSetInitial(long handle, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void WheelScrollTo(long handle, int index, bool animated);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void WheelAddSelected(long handle, Action<int> call);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int WheelAxis(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void WheelSetAxis(long handle, int axis);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode WheelContent(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string WheelCaption(long handle, int index);
    }

    public sealed class DatePicker : HostObject
    {
        internal DatePicker(long handle) : base(handle) { }
        // A node `name` under `parent` with the six wheels "Year", "Month", "Day", "Hour", "Minute",
        // "Second" (12 months, 31 days, 24 hours, 60 minutes and seconds) and the picker over them,
        // starting at the current local time.
        public static DatePicker Create(string name, SceneNode parent) { return PickerCreate(name, UI.Of(parent)); }
        public int Year { get { return PickerPart(handle, 0); } }
        public int Month { get { return PickerPart(handle, 1); } }
        public int Day { get { return PickerPart(handle, 2); } }
        public int Hour { get { return PickerPart(handle, 3); } }
        public int Minute { get { return PickerPart(handle, 4); } }
        public int Second { get { return PickerPart(handle, 5); } }
        public int m_MinYear { get { return PickerMinYear(handle); } }
        // Column 0 to 5: year, month, day, hour, minute, second.
        public PickerWheel Wheel(int column) { return PickerWheelOf(handle, column); }
        public string GetText(int columnIndex, int index) { return PickerText(handle, columnIndex, index); }
        public int GetDayCount(int month) { return PickerDayCount(handle, month); }
        public string GetCurTime() { return GetCurTimeNative(handle); }
        public void InitNowTime() { PickerInitNow(handle); }
        public void UpdateNowTime() { PickerUpdateNow(handle); }
        // Told (hour, minute, second) on every selection.
        public Action<int, int, int> onTimeChanged { set { PickerSetOnTimeChanged(handle, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern DatePicker PickerCreate(string name, long parent);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int PickerPart(long handle, int column);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int PickerMinYear(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern PickerWheel PickerWheelOf(long handle, int column);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string PickerText(long handle, int columnIndex, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int PickerDayCount(long handle, int month);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetCurTimeNative(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PickerInitNow(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PickerUpdateNow(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PickerSetOnTimeChanged(long handle, Action<int, int, int> call);
    }

    // The tween facility; an id is 0 when no tween could start.
    public static class Tweens
    {
        public static ulong MoveLocal(SceneNode node, Vector3 to, float seconds, Action onComplete)
        {
            return TweenMove(UI.Of(node), to.x, to.y, to.z, seconds, onComplete);
        }
        // A text label's text colour, or any graphic's colour.
        public static ulong ColorOf(Graphic graphic, Color to, float seconds, Action onComplete)
        {
            return TweenColor(UI.Of(graphic), to.r, to.g, to.b, to.a, seconds, onComplete);
        }
        public static void Cancel(SceneNode node) { TweenCancel(UI.Of(node)); }
        public static void CancelAll() { TweenCancelAll(); }
        public static bool IsTweening(SceneNode node) { return TweenIsTweening(UI.Of(node)); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong TweenMove(long node, float x, float y, float z, float seconds, Action onComplete);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong TweenColor(long graphic, float r, float g, float b, float a, float seconds, Action onComplete);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TweenCancel(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TweenCancelAll();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool TweenIsTweening(long node);
    }
}
