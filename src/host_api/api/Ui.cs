// The UI of hot-fix screens: nodes, text labels, images, the product's button, toggles and their
// groups, sliders, scroll views, the dropdown, picker wheels, the date picker and tweens. Components
// cross as handles of the host's table; their callbacks arrive through the delegate tables.
using System;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    /// <summary>Nodes of hot-fix screens. Coordinates are canvas units (a 1280 x 720 canvas scaled to the screen), y up. Main thread.</summary>
    public static class UI
    {
        /// <summary>A node with a UI rectangle under <paramref name="parent"/> (null: at the scene root).</summary>
        public static SceneNode CreateNode(string name, SceneNode parent) { return UiCreateNode(name, Of(parent)); }
        /// <summary>The first active node of that name; null when none.</summary>
        public static SceneNode FindNode(string name) { return UiFindNode(name); }
        /// <summary>The descendant at a "/"-separated path of child names ("Viewport/Content"); null when none.</summary>
        public static SceneNode FindChild(SceneNode node, string path) { return UiFindChild(Of(node), path); }
        /// <summary>Destroys the node and everything under it at the end of the frame.</summary>
        public static void Destroy(SceneNode node) { UiDestroy(Of(node)); }
        /// <summary>The node's position in its parent, in canvas units.</summary>
        public static void SetLocalPosition(SceneNode node, Vector3 p) { UiSetLocalPosition(Of(node), p.x, p.y, p.z); }
        /// <summary>The node's position in its parent, in canvas units.</summary>
        public static Vector3 GetLocalPosition(SceneNode node)
        {
            long h = Of(node);
            return new Vector3 { x = UiLocalPosition(h, 0), y = UiLocalPosition(h, 1), z = UiLocalPosition(h, 2) };
        }
        /// <summary>The node's rectangle's size, in canvas units.</summary>
        public static void SetSize(SceneNode node, float width, float height) { UiSetSize(Of(node), width, height); }
        /// <summary>A canvas laid out for a 1280 x 720 landscape screen, scaled so that all of it fits the real one (a 4:3 screen adds room above and below): the root of a screen.</summary>
        public static SceneNode CreateCanvas(string name) { return UiCreateCanvas(name); }
        /// <summary>The node's rectangle: anchors as fractions of the parent (0 to 1, y up), the offset of its centre from them and its size beyond them, in canvas units.</summary>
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

    /// <summary>One finger of the touch input.</summary>
    public struct TouchFinger
    {
        /// <summary>The finger's id, from 0, kept while it touches.</summary>
        public int fingerId;
        /// <summary>Where it is, in screen pixels (y up).</summary>
        public Vector2 position;
        /// <summary>How far it moved since the last frame, in screen pixels.</summary>
        public Vector2 deltaPosition;
    }

    /// <summary>Codes of a text label's overflow mode (TextOverflow on the host). Lines always break between words and CJK characters, never before closing punctuation; only whole lines are drawn.</summary>
    public static class TextOverflow
    {
        /// <summary>Lines past the bottom are not drawn.</summary>
        public const int Wrap = 0;
        /// <summary>Lines go on past the bottom.</summary>
        public const int Overflow = 1;
        /// <summary>No wrapping: each line keeps the characters that fit.</summary>
        public const int Truncate = 2;
        /// <summary>The last line that fits ends in "…".</summary>
        public const int Ellipsis = 3;
        /// <summary>A smaller size until everything fits.</summary>
        public const int ShrinkToFit = 4;
    }

    /// <summary>ScrollView.movementType codes (ScrollMovement on the host).</summary>
    public static class ScrollMovement
    {
        /// <summary>The content moves without bounds.</summary>
        public const int Unrestricted = 0;
        /// <summary>The content gives past its ends and springs back.</summary>
        public const int Elastic = 1;
        /// <summary>The content stops at its ends.</summary>
        public const int Clamped = 2;
    }

    /// <summary>Codes of a text label's alignment, as <see cref="TextLabel.alignment"/> takes them; <see cref="Alignment"/> names the same codes.</summary>
    public static class TextAlignment
    {
        /// <summary>Top, left.</summary>
        public const int UpperLeft = 0;
        /// <summary>Top, centred.</summary>
        public const int UpperCenter = 1;
        /// <summary>Top, right.</summary>
        public const int UpperRight = 2;
        /// <summary>Middle, left.</summary>
        public const int MiddleLeft = 3;
        /// <summary>Middle, centred.</summary>
        public const int MiddleCenter = 4;
        /// <summary>Middle, right.</summary>
        public const int MiddleRight = 5;
        /// <summary>Bottom, left.</summary>
        public const int LowerLeft = 6;
        /// <summary>Bottom, centred.</summary>
        public const int LowerCenter = 7;
        /// <summary>Bottom, right.</summary>
        public const int LowerRight = 8;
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

    /// <summary>Something drawn, with its colour (alpha included).</summary>
    public abstract partial class Graphic : HostObject
    {
        internal Graphic(long handle) : base(handle) { }
        /// <summary>The node it is on.</summary>
        public SceneNode node { get { return GraphicNode(handle); } }
        /// <summary>Its colour, channels 0 to 1; a label's text colour.</summary>
        public Color color
        {
            get { return new Color { r = GraphicColor(handle, 0), g = GraphicColor(handle, 1), b = GraphicColor(handle, 2), a = GraphicColor(handle, 3) }; }
            set { GraphicSetColor(handle, value.r, value.g, value.b, value.a); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode GraphicNode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GraphicColor(long handle, int channel);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GraphicSetColor(long handle, float r, float g, float b, float a);
    }

    /// <summary>A text on a node. Rich text tags "color" and "size" are honoured.</summary>
    public sealed class TextLabel : Graphic
    {
        internal TextLabel(long handle) : base(handle) { }
        /// <summary>Adds a label to the node and returns it.</summary>
        public static TextLabel Add(SceneNode node) { return LabelAdd(UI.Of(node)); }
        /// <summary>The node's label; null when it has none.</summary>
        public static TextLabel Get(SceneNode node) { return LabelGet(UI.Of(node)); }
        /// <summary>The text; null reads as empty.</summary>
        public string text { get { return LabelText(handle); } set { LabelSetText(handle, value); } }
        /// <summary>The text's size in canvas pixels.</summary>
        public int fontSize { get { return LabelFontSize(handle); } set { LabelSetFontSize(handle, value); } }
        /// <summary>Whether the "color" and "size" tags are read (on by default).</summary>
        public bool richText { get { return LabelRichText(handle); } set { LabelSetRichText(handle, value); } }
        /// <summary>TextOverflow: what the label does with text past its rectangle.</summary>
        public int overflow { get { return LabelOverflow(handle); } set { LabelSetOverflow(handle, value); } }
        /// <summary>The <see cref="TextAlignment"/> code of the text's place in the rectangle.</summary>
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
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int LabelOverflow(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LabelSetOverflow(long handle, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LabelSetRichText(long handle, bool on);
    }

    /// <summary>A picture (or a plain colour) on a node.</summary>
    public partial class ImageView : Graphic
    {
        internal ImageView(long handle) : base(handle) { }
        /// <summary>Adds an image to the node and returns it.</summary>
        public static ImageView Add(SceneNode node) { return ImageAdd(UI.Of(node)); }
        /// <summary>The node's image; null when it has none.</summary>
        public static ImageView Get(SceneNode node) { return ImageGet(UI.Of(node)); }
        /// <summary>The picture's content name without ".png" ("lessons/garden"); null: a plain colour.</summary>
        public string sprite { get { return ImageSprite(handle); } set { ImageSetSprite(handle, value); } }
        /// <summary>How much of the picture is drawn, 0 to 1.</summary>
        public float fillAmount { get { return ImageFill(handle); } set { ImageSetFill(handle, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ImageView ImageAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ImageView ImageGet(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ImageSprite(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ImageSetSprite(long handle, string sprite);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float ImageFill(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ImageSetFill(long handle, float amount);
    }

    /// <summary>One event of a button; its listeners take nothing.</summary>
    public sealed class ButtonClickedEvent
    {
        readonly HostObject button;
        readonly int which;
        internal ButtonClickedEvent(HostObject button, int which) { this.button = button; this.which = which; }
        /// <summary>Adds a listener; it runs on the main thread when the event fires.</summary>
        public void AddListener(Action call) { ButtonAddListener(button.handle, which, call); }
        /// <summary>Drops every listener added here.</summary>
        public void RemoveAllListeners() { ButtonRemoveListeners(button.handle, which); }
        /// <summary>Fires the event now.</summary>
        public void Invoke() { ButtonInvoke(button.handle, which); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonAddListener(long handle, int which, Action call);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonRemoveListeners(long handle, int which);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ButtonInvoke(long handle, int which);
    }

    /// <summary>The product's button: click, long press, down, up, enter and exit events, on a node with a picture.</summary>
    public sealed class UIButtonExtension : SelectableControl
    {
        internal UIButtonExtension(long handle) : base(handle) { }
        /// <summary>Makes the node a button and returns it.</summary>
        public static UIButtonExtension Add(SceneNode node) { return ButtonAdd(UI.Of(node)); }
        /// <summary>The node's button; null when it has none.</summary>
        public static UIButtonExtension Get(SceneNode node) { return ButtonGet(UI.Of(node)); }

        /// <summary>The button's node.</summary>
        public SceneNode node { get { return ButtonNode(handle); } }
        /// <summary>Pressed and released on the button.</summary>
        public ButtonClickedEvent onClick { get { return new ButtonClickedEvent(this, 0); } }
        /// <summary>Held for <see cref="UIButtonExtension.onLongWaitTime"/> seconds.</summary>
        public ButtonClickedEvent onLongClick { get { return new ButtonClickedEvent(this, 1); } }
        /// <summary>Pressed.</summary>
        public ButtonClickedEvent onDown { get { return new ButtonClickedEvent(this, 2); } }
        /// <summary>Released.</summary>
        public ButtonClickedEvent onUp { get { return new ButtonClickedEvent(this, 3); } }
        /// <summary>The pointer entered the button.</summary>
        public ButtonClickedEvent onEnter { get { return new ButtonClickedEvent(this, 4); } }
        /// <summary>The pointer left the button.</summary>
        public ButtonClickedEvent onExit { get { return new ButtonClickedEvent(this, 5); } }
        /// <summary>Whether the button is held now.</summary>
        public bool isDown { get { return ButtonIsDown(handle); } }
        /// <summary>Whether the pointer is over the button now.</summary>
        public bool isEnter { get { return ButtonIsEnter(handle); } }
        /// <summary>The caption's text; null without a caption label (setting it then does nothing).</summary>
        public string text { get { return ButtonText(handle); } set { ButtonSetText(handle, value); } }
        /// <summary>Seconds a press takes to count as long.</summary>
        public float onLongWaitTime { get { return ButtonLongWait(handle); } set { ButtonSetLongWait(handle, value); } }
        /// <summary>Whether a long press fires again and again while held.</summary>
        public bool onLongContinue { get { return ButtonLongContinue(handle); } set { ButtonSetLongContinue(handle, value); } }
        /// <summary>Acts as a click.</summary>
        public void Press() { ButtonPress(handle); }
        /// <summary>Starts the long-press watcher, as a press does.</summary>
        public void grow() { ButtonGrow(handle); }

        /// <summary>A new node of that size (canvas units) at the scene root.</summary>
        public static SceneNode CreateUIElementRoot(string name, float w, float h) { return ButtonCreateRoot(name, w, h); }
        /// <summary>A new node of that size (canvas units) at the scene root.</summary>
        public static SceneNode CreateUIElementRoot(string name, Vector2 size) { return ButtonCreateRoot(name, size.x, size.y); }
        /// <summary>A new UI node under <paramref name="parent"/>.</summary>
        public static SceneNode CreateUIObject(string name, SceneNode parent) { return ButtonCreateObject(name, UI.Of(parent)); }
        /// <summary>A new node with a label of <paramref name="text"/> under <paramref name="parent"/>.</summary>
        public static SceneNode CreateUIText(string name, string text, SceneNode parent) { return ButtonCreateText(name, text, UI.Of(parent)); }
        /// <summary>Gives the label the default size and colour of a button's caption.</summary>
        public static void SetDefaultTextValues(TextLabel lbl) { ButtonDefaultTextValues(UI.Of(lbl)); }
        /// <summary>Moves <paramref name="child"/> under <paramref name="parent"/>, at its origin, on its layer.</summary>
        public static void SetParentAndAlign(SceneNode child, SceneNode parent) { ButtonParentAndAlign(UI.Of(child), UI.Of(parent)); }
        /// <summary>Puts <paramref name="go"/> and everything under it on the layer <paramref name="layer"/> (0 to 31).</summary>
        public static void SetLayerRecursively(SceneNode go, int layer) { ButtonLayerRecursively(UI.Of(go), layer); }
        /// <summary>A new canvas with a button on it.</summary>
        public static SceneNode CreateNewUI() { return ButtonCreateNewUI(); }
        /// <summary>The first node of that name, inactive ones included; null when none.</summary>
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

    /// <summary>A group of toggles of which at most one is on.</summary>
    public sealed class ToggleGroup : HostObject
    {
        internal ToggleGroup(long handle) : base(handle) { }
        /// <summary>Adds a group to the node and returns it.</summary>
        public static ToggleGroup Add(SceneNode node) { return GroupAdd(UI.Of(node)); }
        /// <summary>Whether the group may have none on.</summary>
        public bool allowSwitchOff { get { return GroupAllowSwitchOff(handle); } set { GroupSetAllowSwitchOff(handle, value); } }
        /// <summary>Whether one of its toggles is on.</summary>
        public bool AnyTogglesOn() { return GroupAnyOn(handle); }
        /// <summary>Turns every toggle of the group off.</summary>
        public void SetAllTogglesOff() { GroupAllOff(handle); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ToggleGroup GroupAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GroupAllowSwitchOff(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GroupSetAllowSwitchOff(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GroupAnyOn(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GroupAllOff(long handle);
    }

    /// <summary>A toggle: on or off, alone or in a <see cref="ToggleGroup"/>.</summary>
    public sealed class ToggleControl : SelectableControl
    {
        internal ToggleControl(long handle) : base(handle) { }
        /// <summary>Makes the node a toggle and returns it.</summary>
        public static ToggleControl Add(SceneNode node) { return ToggleAdd(UI.Of(node)); }
        /// <summary>The node's toggle; null when it has none.</summary>
        public static ToggleControl Get(SceneNode node) { return ToggleGet(UI.Of(node)); }
        /// <summary>The toggle's node.</summary>
        public SceneNode node { get { return ToggleNode(handle); } }
        /// <summary>Whether it is on; setting it tells the listeners.</summary>
        public bool isOn { get { return ToggleIsOn(handle); } set { ToggleSetIsOn(handle, value, true); } }
        /// <summary>Sets it without telling the listeners.</summary>
        public void SetIsOnWithoutNotify(bool on) { ToggleSetIsOn(handle, on, false); }
        /// <summary>Puts the toggle in a group; null takes it out.</summary>
        public ToggleGroup group { set { ToggleSetGroup(handle, UI.Of(value)); } }
        /// <summary><paramref name="call"/> gets the new state on each change, on the main thread.</summary>
        public void AddValueChanged(Action<bool> call) { ToggleAddValueChanged(handle, call); }
        /// <summary>The check: shown while on, faded out while off; null for none. Without one the toggle shows `mark` (none by default: the face's colour says on or off).</summary>
        public Graphic graphic { get { return ToggleCheckGraphic(handle); } set { ToggleSetGraphic(handle, UI.Of(value)); } }
        /// <summary>ToggleMark: 0 none, 1 a check box at the left of the row.</summary>
        public int mark { get { return ToggleMarkOf(handle); } set { ToggleSetMark(handle, value); } }
        /// <summary>The built-in look's colours (the app's palette by default).</summary>
        public Color offColor { set { ToggleSetLookColor(handle, 0, value.r, value.g, value.b, value.a); } }
        /// <summary>The face's colour while on.</summary>
        public Color onColor { set { ToggleSetLookColor(handle, 1, value.r, value.g, value.b, value.a); } }
        /// <summary>The check box's colour, when the look draws one.</summary>
        public Color boxColor { set { ToggleSetLookColor(handle, 2, value.r, value.g, value.b, value.a); } }
        /// <summary>The check mark's colour.</summary>
        public Color checkColor { set { ToggleSetLookColor(handle, 3, value.r, value.g, value.b, value.a); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ToggleSetGraphic(long handle, long check);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Graphic ToggleCheckGraphic(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ToggleMarkOf(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ToggleSetMark(long handle, int mark);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ToggleSetLookColor(long handle, int which, float r, float g, float b, float a);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ToggleControl ToggleAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ToggleControl ToggleGet(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ToggleNode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ToggleIsOn(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ToggleSetIsOn(long handle, bool on, bool notify);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ToggleSetGroup(long handle, long group);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ToggleAddValueChanged(long handle, Action<bool> call);
    }

    /// <summary>A marker that follows the toggle that is on in a group.</summary>
    public sealed class ToggleGroupMarker : HostObject
    {
        internal ToggleGroupMarker(long handle) : base(handle) { }
        /// <summary>On the group's node: moves <paramref name="target"/> to the toggle that is on (plus <paramref name="offset"/>), gliding when <paramref name="useAnimation"/>.</summary>
        public static ToggleGroupMarker Add(SceneNode groupNode, SceneNode target, bool useAnimation, Vector3 offset)
        {
            return MarkerAdd(UI.Of(groupNode), UI.Of(target), useAnimation, offset.x, offset.y, offset.z);
        }
        /// <summary>How fast the marker glides, in canvas units a second.</summary>
        public float speed { get { return MarkerSpeed(handle); } set { MarkerSetSpeed(handle, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ToggleGroupMarker MarkerAdd(long node, long target, bool useAnimation, float x, float y, float z);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float MarkerSpeed(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void MarkerSetSpeed(long handle, float seconds);
    }

    /// <summary>A slider of a value from 0 to 1.</summary>
    public sealed class SliderControl : HostObject
    {
        internal SliderControl(long handle) : base(handle) { }
        /// <summary>Makes the node a slider and returns it.</summary>
        public static SliderControl Add(SceneNode node) { return SliderAdd(UI.Of(node)); }
        /// <summary>The value, 0 to 1.</summary>
        public float value { get { return SliderValue(handle); } set { SliderSetValue(handle, value); } }
        /// <summary><paramref name="call"/> gets the new value on each change, on the main thread.</summary>
        public void AddValueChanged(Action<float> call) { SliderAddValueChanged(handle, call); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern SliderControl SliderAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float SliderValue(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SliderSetValue(long handle, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SliderAddValueChanged(long handle, Action<float> call);
    }

    /// <summary>A view that scrolls its content by drags and the wheel.</summary>
    public partial class ScrollView : HostObject
    {
        internal ScrollView(long handle) : base(handle) { }
        /// <summary>Makes the node a scroll view that moves <paramref name="content"/> (given a rectangle when it has none).</summary>
        public static ScrollView Add(SceneNode node, SceneNode content) { return ScrollAdd(UI.Of(node), UI.Of(content)); }
        /// <summary>Whether it scrolls sideways.</summary>
        public bool horizontal { get { return ScrollAxis(handle, 0); } set { ScrollSetAxis(handle, 0, value); } }
        /// <summary>Whether it scrolls up and down.</summary>
        public bool vertical { get { return ScrollAxis(handle, 1); } set { ScrollSetAxis(handle, 1, value); } }
        /// <summary><paramref name="call"/> gets the content's position after every movement, on the main thread.</summary>
        public void AddValueChanged(Action<Vector2> call) { ScrollAddValueChanged(handle, call); }
        /// <summary>ScrollMovement: 0 unrestricted, 1 elastic (the default), 2 clamped.</summary>
        public int movementType { get { return ScrollMovementType(handle); } set { ScrollSetMovementType(handle, value); } }
        /// <summary>Whether a fling goes on after the finger lifts, slowing by decelerationRate.</summary>
        public bool inertia { get { return ScrollInertia(handle); } set { ScrollSetInertia(handle, value); } }
        /// <summary>The share of the glide's speed kept after one second (0.135).</summary>
        public float decelerationRate { get { return ScrollDeceleration(handle); } set { ScrollSetDeceleration(handle, value); } }
        /// <summary>About how many seconds an elastic view takes to spring back to its bounds (0.1).</summary>
        public float elasticity { get { return ScrollElasticity(handle); } set { ScrollSetElasticity(handle, value); } }
        /// <summary>0..1: x 0 shows the left end, y 1 shows the top.</summary>
        public Vector2 normalizedPosition { get { return new Vector2 { x = ScrollNormalized(handle, 0), y = ScrollNormalized(handle, 1) }; } }
        /// <summary>Glides (or jumps) to a normalised position.</summary>
        public void ScrollTo(Vector2 position, bool animated) { ScrollScrollTo(handle, position.x, position.y, animated); }
        /// <summary>Moves the content to that offset at once, inside the bounds.</summary>
        public void SetContentOffset(Vector2 offset) { ScrollSetOffset(handle, offset.x, offset.y); }
        /// <summary>Stops a fling and any spring back where the content is.</summary>
        public void StopMovement() { ScrollStop(handle); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ScrollView ScrollAdd(long node, long content);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ScrollAxis(long handle, int axis);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollSetAxis(long handle, int axis, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollAddValueChanged(long handle, Action<Vector2> call);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ScrollMovementType(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollSetMovementType(long handle, int type);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ScrollInertia(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollSetInertia(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float ScrollDeceleration(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollSetDeceleration(long handle, float rate);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float ScrollElasticity(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollSetElasticity(long handle, float seconds);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float ScrollNormalized(long handle, int axis);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollScrollTo(long handle, float x, float y, bool animated);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollSetOffset(long handle, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollStop(long handle);
    }

    /// <summary>The product's dropdown list.</summary>
    public sealed class VeskDropdown : HostObject
    {
        internal VeskDropdown(long handle) : base(handle) { }
        /// <summary>Makes the node a dropdown whose list is built from <paramref name="templateNode"/> ("Viewport/Content/Item" under it) when it opens.</summary>
        public static VeskDropdown Add(SceneNode node, SceneNode templateNode) { return DropdownAdd(UI.Of(node), UI.Of(templateNode)); }
        /// <summary>Adds an option at the end.</summary>
        public void AddOption(string text) { DropdownAddOption(handle, text); }
        /// <summary>Removes every option.</summary>
        public void ClearOptions() { DropdownClearOptions(handle); }
        /// <summary>The chosen option's index, from 0.</summary>
        public int value { get { return DropdownValue(handle); } set { DropdownSetValue(handle, value); } }
        /// <summary>Whether choosing the option already chosen tells the listeners too.</summary>
        public bool AlwaysCallback { get { return DropdownAlways(handle); } set { DropdownSetAlways(handle, value); } }
        /// <summary>Whether the list is open.</summary>
        public bool IsShow { get { return DropdownIsShow(handle); } }
        /// <summary>Whether the list is fully open (its opening animation done).</summary>
        public bool IsExpanded { get { return DropdownExpanded(handle); } }
        /// <summary>Told true when the list opens and false when it closes.</summary>
        public Action<bool> OnShow { set { DropdownSetOnShow(handle, value); } }
        /// <summary><paramref name="call"/> gets the chosen index on each choice, on the main thread.</summary>
        public void AddValueChanged(Action<int> call) { DropdownAddValueChanged(handle, call); }
        /// <summary>Opens the list.</summary>
        public void Show() { DropdownShow(handle); }
        /// <summary>Closes the list.</summary>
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

    /// <summary>A wheel of items that snaps to one, as in a date picker.</summary>
    public sealed class PickerWheel : HostObject
    {
        internal PickerWheel(long handle) : base(handle) { }
        /// <summary>Makes the node a wheel and returns it.</summary>
        public static PickerWheel Add(SceneNode node) { return WheelAdd(UI.Of(node)); }
        /// <summary>The node's wheel; null when it has none.</summary>
        public static PickerWheel Get(SceneNode node) { return WheelGet(UI.Of(node)); }
        /// <summary>How many items it has.</summary>
        public int itemCount { get { return WheelCount(handle); } set { WheelSetCount(handle, value); } }
        /// <summary>The item it rests on, from 0.</summary>
        public int selectedItemIndex { get { return WheelSelected(handle); } }
        /// <summary>The item it starts on.</summary>
        public int initialItemIndex { get { return WheelInitial(handle); } set { WheelSetInitial(handle, value); } }
        /// <summary>Turns the wheel to the item, gliding when <paramref name="animated"/>.</summary>
        public void ScrollToItem(int index, bool animated) { WheelScrollTo(handle, index, animated); }
        /// <summary><paramref name="call"/> gets the index of each item the wheel comes to rest on, on the main thread.</summary>
        public void AddItemSelected(Action<int> call) { WheelAddSelected(handle, call); }
        /// <summary>0 horizontal, 1 vertical.</summary>
        public int layoutAxis { get { return WheelAxis(handle); } set { WheelSetAxis(handle, value); } }
        /// <summary>The node that holds the items.</summary>
        public SceneNode content { get { return WheelContent(handle); } }
        /// <summary>The item's caption; null when it has none.</summary>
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

    /// <summary>A date and time picker of six wheels.</summary>
    public sealed class DatePicker : HostObject
    {
        internal DatePicker(long handle) : base(handle) { }
        /// <summary>Columns for Create, combined with |.</summary>
        public static class Columns
        {
            /// <summary>The year wheel.</summary>
            public const int Year = 1;
            /// <summary>The month wheel.</summary>
            public const int Month = 2;
            /// <summary>The day wheel.</summary>
            public const int Day = 4;
            /// <summary>The hour wheel.</summary>
            public const int Hour = 8;
            /// <summary>The minute wheel.</summary>
            public const int Minute = 16;
            /// <summary>The second wheel.</summary>
            public const int Second = 32;
            /// <summary>Year, month and day.</summary>
            public const int Date = 7;
            /// <summary>Hour, minute and second.</summary>
            public const int Time = 56;
            /// <summary>All six wheels.</summary>
            public const int All = 63;
        }
        /// <summary>A node `name` under `parent`, 720 x 240 and centred, with the six wheels "Year", "Month", "Day", "Hour", "Minute", "Second" side by side, each with its unit label ("YearUnit": "年", ...), and the picker over them, starting at the current local time; years from 50 before to 10 after the current one (SetYearRange changes them).</summary>
        public static DatePicker Create(string name, SceneNode parent) { return PickerCreate(name, UI.Of(parent), Columns.All); }
        /// <summary>Only the wheels of `columns` (Columns.Date, Columns.Time, Columns.Year | Columns.Month, ...).</summary>
        public static DatePicker Create(string name, SceneNode parent, int columns) { return PickerCreate(name, UI.Of(parent), columns); }
        /// <summary>The years the year wheel offers, <paramref name="first"/> to <paramref name="last"/>.</summary>
        public void SetYearRange(int first, int last) { PickerSetYearRange(handle, first, last); }
        /// <summary>The last selectable year (0: the current one).</summary>
        public int m_MaxYear { get { return PickerMaxYear(handle); } }
        /// <summary>Told the whole selection as "2024-05-05 08:05:09" on every selection.</summary>
        public Action<string> onDateTimeChanged { set { PickerSetOnDateTimeChanged(handle, value); } }
        /// <summary>The chosen year.</summary>
        public int Year { get { return PickerPart(handle, 0); } }
        /// <summary>The chosen month, 1 to 12.</summary>
        public int Month { get { return PickerPart(handle, 1); } }
        /// <summary>The chosen day, 1 to 31.</summary>
        public int Day { get { return PickerPart(handle, 2); } }
        /// <summary>The chosen hour, 0 to 23.</summary>
        public int Hour { get { return PickerPart(handle, 3); } }
        /// <summary>The chosen minute, 0 to 59.</summary>
        public int Minute { get { return PickerPart(handle, 4); } }
        /// <summary>The chosen second, 0 to 59.</summary>
        public int Second { get { return PickerPart(handle, 5); } }
        /// <summary>The first year the year wheel offers.</summary>
        public int m_MinYear { get { return PickerMinYear(handle); } }
        /// <summary>The wheel of a column: 0 to 5 for year, month, day, hour, minute, second.</summary>
        public PickerWheel Wheel(int column) { return PickerWheelOf(handle, column); }
        /// <summary>The caption of item <paramref name="index"/> of column <paramref name="columnIndex"/>.</summary>
        public string GetText(int columnIndex, int index) { return PickerText(handle, columnIndex, index); }
        /// <summary>The days of <paramref name="month"/> (1 to 12) in the chosen year.</summary>
        public int GetDayCount(int month) { return PickerDayCount(handle, month); }
        /// <summary>The chosen date and time as text ("2027-01-02 08:30:00").</summary>
        public string GetCurTime() { return GetCurTimeNative(handle); }
        /// <summary>Turns the wheels to the current local time.</summary>
        public void InitNowTime() { PickerInitNow(handle); }
        /// <summary>Reads the wheels into the chosen date and time.</summary>
        public void UpdateNowTime() { PickerUpdateNow(handle); }
        /// <summary>Told (hour, minute, second) on every choice.</summary>
        public Action<int, int, int> onTimeChanged { set { PickerSetOnTimeChanged(handle, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern DatePicker PickerCreate(string name, long parent, int columns);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PickerSetYearRange(long handle, int first, int last);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int PickerMaxYear(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PickerSetOnDateTimeChanged(long handle, Action<string> call);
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

    /// <summary>Movements and colour fades over time (game time). An id is 0 when no tween could start.</summary>
    public static class Tweens
    {
        /// <summary>Moves the node to <paramref name="to"/> (canvas units) in <paramref name="seconds"/>; <paramref name="onComplete"/> (null: none) runs when it arrives.</summary>
        public static ulong MoveLocal(SceneNode node, Vector3 to, float seconds, Action onComplete)
        {
            return TweenMove(UI.Of(node), to.x, to.y, to.z, seconds, onComplete);
        }
        /// <summary>Fades a label's text colour, or any graphic's colour, to <paramref name="to"/> in <paramref name="seconds"/>; <paramref name="onComplete"/> runs at the end.</summary>
        public static ulong ColorOf(Graphic graphic, Color to, float seconds, Action onComplete)
        {
            return TweenColor(UI.Of(graphic), to.r, to.g, to.b, to.a, seconds, onComplete);
        }
        /// <summary>Fades <paramref name="node"/> and everything under it as one, to <paramref name="alpha"/> (0 invisible to 1 as drawn; clamped) in <paramref name="seconds"/> of game time: every graphic's alpha is multiplied by the group's, and the graphics' own colours are left alone, so a fade back to 1 shows them as they were. Touches still reach the group's controls at any alpha. A fade of the same node already running stops where it is, without its completion; <paramref name="onComplete"/> (null: none) runs at the end. Main thread.</summary>
        public static ulong FadeGroup(SceneNode node, float alpha, float seconds, Action onComplete)
        {
            return TweenFadeGroup(UI.Of(node), alpha, seconds, onComplete);
        }
        /// <summary>Stops the node's tweens (and those of its graphics) without their completions.</summary>
        public static void Cancel(SceneNode node) { TweenCancel(UI.Of(node)); }
        /// <summary>Stops every tween.</summary>
        public static void CancelAll() { TweenCancelAll(); }
        /// <summary>Whether a tween moves or fades the node now.</summary>
        public static bool IsTweening(SceneNode node) { return TweenIsTweening(UI.Of(node)); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong TweenMove(long node, float x, float y, float z, float seconds, Action onComplete);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong TweenColor(long graphic, float r, float g, float b, float a, float seconds, Action onComplete);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong TweenFadeGroup(long node, float alpha, float seconds, Action onComplete);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TweenCancel(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TweenCancelAll();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool TweenIsTweening(long node);
    }
}
