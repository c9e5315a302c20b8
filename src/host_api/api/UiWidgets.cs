// What hot-fix screens reach beyond Ui.cs's basics: the selectable base of buttons and toggles
// (colour block, transition, fade, target graphic), the engine's plain button, transition graphics,
// nested scroll views and the drag events of scroll views, the recycling list view, materials and
// rounded images, the endless image behind a wheel, and the fingers on the screen.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    /// <summary>How a control shows its state on its target graphic.</summary>
    public enum SelectableTransition
    {
        /// <summary>No feedback.</summary>
        None = 0,
        /// <summary>The target graphic's tint fades to the state's colour of <see cref="SelectableControl.colors"/> (the default).</summary>
        ColorTint = 1,
        /// <summary>The target image shows the state's sprite.</summary>
        SpriteSwap = 2,
    }

    /// <summary>The state a control shows.</summary>
    public enum SelectionState
    {
        /// <summary>Interactable, no pointer over it, not selected.</summary>
        Normal = 0,
        /// <summary>The pointer is over it.</summary>
        Highlighted = 1,
        /// <summary>The pointer is held on it.</summary>
        Pressed = 2,
        /// <summary>It has the keyboard's selection.</summary>
        Selected = 3,
        /// <summary>Not interactable.</summary>
        Disabled = 4,
    }

    /// <summary>A control's colour for each state, the multiplier applied to them and the fade time between them.</summary>
    public struct ColorBlock
    {
        /// <summary>Interactable and idle.</summary>
        public Color normalColor;
        /// <summary>The pointer over it.</summary>
        public Color highlightedColor;
        /// <summary>Held down.</summary>
        public Color pressedColor;
        /// <summary>Selected by the keyboard.</summary>
        public Color selectedColor;
        /// <summary>Not interactable.</summary>
        public Color disabledColor;
        /// <summary>Multiplies each colour (1 to 5).</summary>
        public float colorMultiplier;
        /// <summary>Seconds a change of state fades over (unscaled time); 0 changes at once.</summary>
        public float fadeDuration;
    }

    /// <summary>The base of the controls that take input (buttons, toggles): interactable, and the state they show on their target graphic. Main thread.</summary>
    public abstract class SelectableControl : HostObject
    {
        internal SelectableControl(long handle) : base(handle) { }
        /// <summary>Whether the control takes input; off shows the disabled state.</summary>
        public bool interactable { get { return SelectableInteractable(handle); } set { SelectableSetInteractable(handle, value); } }
        /// <summary>How the state shows; a change shows the current state at once.</summary>
        public SelectableTransition transition
        {
            get { return (SelectableTransition)SelectableTransitionOf(handle); }
            set { SelectableSetTransition(handle, (int)value); }
        }
        /// <summary>The colours of the states; setting them shows the current state in its new colour at once.</summary>
        public ColorBlock colors
        {
            get
            {
                return new ColorBlock
                {
                    normalColor = StateColor(0), highlightedColor = StateColor(1), pressedColor = StateColor(2),
                    selectedColor = StateColor(3), disabledColor = StateColor(4),
                    colorMultiplier = SelectableMultiplier(handle), fadeDuration = SelectableFade(handle),
                };
            }
            set
            {
                SetStateColor(0, value.normalColor);
                SetStateColor(1, value.highlightedColor);
                SetStateColor(2, value.pressedColor);
                SetStateColor(3, value.selectedColor);
                SetStateColor(4, value.disabledColor);
                SelectableSetTiming(handle, value.colorMultiplier, value.fadeDuration);
            }
        }
        /// <summary>Seconds a change of state fades over: <see cref="colors"/>' fadeDuration (0.1 by default).</summary>
        public float fadeDuration
        {
            get { return SelectableFade(handle); }
            set { SelectableSetTiming(handle, SelectableMultiplier(handle), value); }
        }
        /// <summary>The graphic tinted or swapped by the state (by default the graphic on the control's node); a toggle without one draws a plain face.</summary>
        public Graphic targetGraphic { get { return SelectableTarget(handle); } set { SelectableSetTarget(handle, UI.Of(value)); } }
        /// <summary>The state shown now.</summary>
        public SelectionState currentSelectionState { get { return (SelectionState)SelectableState(handle); } }

        Color StateColor(int which)
        {
            return new Color(SelectableColor(handle, which, 0), SelectableColor(handle, which, 1), SelectableColor(handle, which, 2),
                             SelectableColor(handle, which, 3));
        }
        void SetStateColor(int which, Color c) { SelectableSetColors(handle, which, c.r, c.g, c.b, c.a); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool SelectableInteractable(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SelectableSetInteractable(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int SelectableTransitionOf(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SelectableSetTransition(long handle, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float SelectableColor(long handle, int which, int channel);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SelectableSetColors(long handle, int which, float r, float g, float b, float a);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float SelectableMultiplier(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float SelectableFade(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SelectableSetTiming(long handle, float multiplier, float fadeDuration);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Graphic SelectableTarget(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SelectableSetTarget(long handle, long graphic);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int SelectableState(long handle);
    }

    /// <summary>The engine's plain button: a click and the keyboard's submit, nothing more (<see cref="UIButtonExtension"/> adds long presses and the rest).</summary>
    public sealed class ButtonControl : SelectableControl
    {
        internal ButtonControl(long handle) : base(handle) { }
        /// <summary>Makes the node a button and returns it.</summary>
        public static ButtonControl Add(SceneNode node) { return PlainButtonAdd(UI.Of(node)); }
        /// <summary>The node's button; null when it has none.</summary>
        public static ButtonControl Get(SceneNode node) { return PlainButtonGet(UI.Of(node)); }
        /// <summary>The button's node.</summary>
        public SceneNode node { get { return PlainButtonNode(handle); } }
        /// <summary>Pressed and released on the button, or submitted with Enter while selected.</summary>
        public ButtonClickedEvent onClick { get { return new ButtonClickedEvent(this, 0); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ButtonControl PlainButtonAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ButtonControl PlainButtonGet(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode PlainButtonNode(long handle);
    }

    /// <summary>One graphic of a <see cref="ButtonTransitionGraphic"/> and its colours; a colour with alpha 0 takes the button's.</summary>
    public struct TransGraphic
    {
        /// <summary>The graphic to tint.</summary>
        public Graphic targetGraphics;
        /// <summary>While the button is held.</summary>
        public Color pressColor;
        /// <summary>While it is not.</summary>
        public Color defaultColor;
        /// <summary>While the transition is not interactable.</summary>
        public Color disableColor;
    }

    /// <summary>Tints further graphics of a button (icons, captions) as it is pressed, released or switched off, over the button's fade duration.</summary>
    public sealed class ButtonTransitionGraphic : HostObject
    {
        internal ButtonTransitionGraphic(long handle) : base(handle) { }
        /// <summary>On <paramref name="node"/> (where presses land; null <paramref name="button"/>: the control on the node), tinting <paramref name="targetGraphics"/>; presses on the node are passed on to a button elsewhere. Null when no graphic is given: it removes itself.</summary>
        public static ButtonTransitionGraphic Add(SceneNode node, SelectableControl button, params TransGraphic[] targetGraphics)
        {
            if (targetGraphics == null || targetGraphics.Length == 0)
                return BtgAdd(UI.Of(node), UI.Of(button), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            TransGraphic first = targetGraphics[0];
            if (first.targetGraphics == null) throw new ArgumentNullException("targetGraphics");
            ButtonTransitionGraphic added = BtgAdd(UI.Of(node), UI.Of(button), UI.Of(first.targetGraphics),
                                                   first.pressColor.r, first.pressColor.g, first.pressColor.b, first.pressColor.a,
                                                   first.defaultColor.r, first.defaultColor.g, first.defaultColor.b, first.defaultColor.a,
                                                   first.disableColor.r, first.disableColor.g, first.disableColor.b, first.disableColor.a);
            for (int i = 1; i < targetGraphics.Length; i++) added.AddTarget(targetGraphics[i]);
            return added;
        }
        /// <summary>One more graphic; its colours with alpha 0 take the button's.</summary>
        public void AddTarget(TransGraphic entry)
        {
            BtgAddTarget(handle, UI.Of(entry.targetGraphics), entry.pressColor.r, entry.pressColor.g, entry.pressColor.b, entry.pressColor.a,
                         entry.defaultColor.r, entry.defaultColor.g, entry.defaultColor.b, entry.defaultColor.a,
                         entry.disableColor.r, entry.disableColor.g, entry.disableColor.b, entry.disableColor.a);
        }
        /// <summary>Off fades every graphic to its disabled colour and stops the press feedback (and the passing on of presses); on fades them back to their default colour.</summary>
        public bool interactable { get { return BtgInteractable(handle); } set { BtgSetInteractable(handle, value); } }
        /// <summary>Seconds each fade takes: the button's fade duration when this was added.</summary>
        public float mDuration { get { return BtgDuration(handle); } }
        /// <summary>How many graphics it tints.</summary>
        public int targetCount { get { return BtgCount(handle); } }
        /// <summary>Graphic <paramref name="index"/> with its colours as used (the button's where none were given).</summary>
        public TransGraphic GetTarget(int index)
        {
            return new TransGraphic
            {
                targetGraphics = BtgTargetGraphic(handle, index),
                pressColor = TargetColor(index, 0), defaultColor = TargetColor(index, 1), disableColor = TargetColor(index, 2),
            };
        }

        Color TargetColor(int index, int which)
        {
            return new Color(BtgTargetColor(handle, index, which, 0), BtgTargetColor(handle, index, which, 1),
                             BtgTargetColor(handle, index, which, 2), BtgTargetColor(handle, index, which, 3));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ButtonTransitionGraphic BtgAdd(long node, long button, long graphic, float pr, float pg, float pb, float pa,
                                                     float dr, float dg, float db, float da, float xr, float xg, float xb, float xa);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void BtgAddTarget(long handle, long graphic, float pr, float pg, float pb, float pa, float dr, float dg, float db,
                                        float da, float xr, float xg, float xb, float xa);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool BtgInteractable(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void BtgSetInteractable(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float BtgDuration(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int BtgCount(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Graphic BtgTargetGraphic(long handle, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float BtgTargetColor(long handle, int index, int which, int channel);
    }

    /// <summary>Fades one graphic, or a label's text colour, between an off and an on colour as its toggle changes, over the toggle's fade duration.</summary>
    public sealed class ToggleTransitionGraphic : HostObject
    {
        internal ToggleTransitionGraphic(long handle) : base(handle) { }
        /// <summary>On <paramref name="node"/>, following <paramref name="toggle"/> (null: the nearest toggle on the node or above) and tinting <paramref name="targetGraphic"/> (null: the node's graphic). A colour with alpha 0 takes the toggle's: off its check graphic's, on its target graphic's. Null when the toggle's transition is not <see cref="SelectableTransition.ColorTint"/>: it removes itself.</summary>
        public static ToggleTransitionGraphic Add(SceneNode node, ToggleControl toggle, Graphic targetGraphic, Color offColor, Color onColor)
        {
            return TtgAdd(UI.Of(node), UI.Of(toggle), UI.Of(targetGraphic), offColor.r, offColor.g, offColor.b, offColor.a,
                          onColor.r, onColor.g, onColor.b, onColor.a);
        }
        /// <summary>The colour while off, as used.</summary>
        public Color offColor { get { return new Color(TtgColor(handle, 0, 0), TtgColor(handle, 0, 1), TtgColor(handle, 0, 2), TtgColor(handle, 0, 3)); } }
        /// <summary>The colour while on, as used.</summary>
        public Color onColor { get { return new Color(TtgColor(handle, 1, 0), TtgColor(handle, 1, 1), TtgColor(handle, 1, 2), TtgColor(handle, 1, 3)); } }
        /// <summary>Seconds each fade takes: the toggle's fade duration when this was added.</summary>
        public float mDuration { get { return TtgDuration(handle); } }
        /// <summary>Whether the target is a text label, whose text colour is faded.</summary>
        public bool tintsText { get { return TtgTintsText(handle); } }
        /// <summary>Shows the on or off colour at once.</summary>
        public void ChangeTargetColor(bool isOn) { TtgChangeTargetColor(handle, isOn); }
        /// <summary>Fades to the on or off colour, as a change of the toggle does.</summary>
        public void OnValueChanged(bool isOn) { TtgOnValueChanged(handle, isOn); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ToggleTransitionGraphic TtgAdd(long node, long toggle, long graphic, float fr, float fg, float fb, float fa,
                                                     float nr, float ng, float nb, float na);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float TtgColor(long handle, int which, int channel);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float TtgDuration(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool TtgTintsText(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TtgChangeTargetColor(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TtgOnValueChanged(long handle, bool on);
    }

    public partial class ScrollView
    {
        /// <summary><paramref name="call"/> is told when a drag this view takes begins (an event of kind BeginDrag at the pointer), on the main thread.</summary>
        public void AddBeginDrag(Action<UiEventData> call) { ScrollAddDragListener(handle, 0, call); }
        /// <summary><paramref name="call"/> is told at each movement of the drag (kind Drag), after the content moved.</summary>
        public void AddDrag(Action<UiEventData> call) { ScrollAddDragListener(handle, 1, call); }
        /// <summary><paramref name="call"/> is told when the drag ends (kind EndDrag), before any glide.</summary>
        public void AddEndDrag(Action<UiEventData> call) { ScrollAddDragListener(handle, 2, call); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ScrollAddDragListener(long handle, int which, Action<UiEventData> call);
    }

    /// <summary>A scroll view inside another one that scrolls the other way: each drag goes, by its first movement, to this view or to its parent view (and the list view), and stays there until it ends.</summary>
    public sealed class VHScrollView : ScrollView
    {
        internal VHScrollView(long handle) : base(handle) { }
        /// <summary>Makes the node a nested view of <paramref name="content"/> inside <paramref name="parentScroll"/>; <paramref name="loopView"/> (null: none) also gets the drags it declines. Set <see cref="ScrollView.horizontal"/> or <see cref="ScrollView.vertical"/> before the next frame: its direction is taken then.</summary>
        public static VHScrollView Add(SceneNode node, SceneNode content, ScrollView parentScroll, LoopListView loopView)
        {
            return VhAdd(UI.Of(node), UI.Of(content), UI.Of(parentScroll), UI.Of(loopView));
        }
        /// <summary>Whether it scrolls up and down (taken at its first frame).</summary>
        public bool isVertical { get { return VhIsVertical(handle); } }
        /// <summary>Whether the drag under way is its own.</summary>
        public bool isSelf { get { return VhIsSelf(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern VHScrollView VhAdd(long node, long content, long parentScroll, long loopView);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool VhIsVertical(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool VhIsSelf(long handle);
    }

    /// <summary>One reused item node of a <see cref="LoopListView"/>.</summary>
    public sealed class LoopListItem : HostObject
    {
        internal LoopListItem(long handle) : base(handle) { }
        /// <summary>The item's node (under the list's "Content").</summary>
        public SceneNode node { get { return ItemNode(handle); } }
        /// <summary>The index of the list item it shows; -1 while it shows none.</summary>
        public int ItemIndex { get { return ItemIndexOf(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern SceneNode ItemNode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ItemIndexOf(long handle);
    }

    /// <summary>The recycling list view: many items, only enough item nodes to fill the view, filled again as the list scrolls (drags, with inertia; clamped at its ends).</summary>
    public sealed class LoopListView : HostObject
    {
        internal LoopListView(long handle) : base(handle) { }
        /// <summary>Makes the node a list of items <paramref name="itemLength"/> long in a view <paramref name="viewportLength"/> long (canvas units), top to bottom or left to right.</summary>
        public static LoopListView Add(SceneNode node, float itemLength, float viewportLength, bool vertical) { return ListAdd(UI.Of(node), itemLength, viewportLength, vertical); }
        /// <summary>Shows <paramref name="count"/> items: <paramref name="onGetItemByIndex"/> fills the item node for an index (<see cref="NewListViewItem"/>) and returns it, whenever a node comes to show that index.</summary>
        public void InitListView(int count, Func<LoopListView, int, LoopListItem> onGetItemByIndex)
        {
            ListSetOnGetItem(handle, onGetItemByIndex);
            ListSetCount(handle, count);
        }
        /// <summary>Inside onGetItemByIndex: the item node to fill; null elsewhere.</summary>
        public LoopListItem NewListViewItem() { return ListNewItem(handle); }
        /// <summary>How many items the list has; setting it fills every node again.</summary>
        public int ItemTotalCount { get { return ListCount(handle); } }
        /// <summary>Changes the number of items; every node is filled again.</summary>
        public void SetListItemCount(int count) { ListSetCount(handle, count); }
        /// <summary>How far the list is scrolled along its axis (0: the first item at the start), clamped to its ends.</summary>
        public float scrollOffset { get { return ListOffset(handle); } set { ListSetOffset(handle, value); } }
        /// <summary>Whether a released drag glides on.</summary>
        public bool inertia { get { return ListInertia(handle); } set { ListSetInertia(handle, value); } }
        /// <summary>The node showing item <paramref name="index"/>; null when it is not shown.</summary>
        public LoopListItem GetShownItemByItemIndex(int index) { return ListShownItem(handle, index); }
        /// <summary><paramref name="call"/> gets an item node when it stops showing its item, before it is filled for another.</summary>
        public void AddItemRecycled(Action<LoopListView, LoopListItem> call) { ListAddRecycled(handle, call); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern LoopListView ListAdd(long node, float itemLength, float viewportLength, bool vertical);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ListCount(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ListSetCount(long handle, int count);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float ListOffset(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ListSetOffset(long handle, float offset);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ListInertia(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ListSetInertia(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ListSetOnGetItem(long handle, Func<LoopListView, int, LoopListItem> call);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern LoopListItem ListNewItem(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern LoopListItem ListShownItem(long handle, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ListAddRecycled(long handle, Action<LoopListView, LoopListItem> call);
    }

    /// <summary>Four floats: a shader's vector property.</summary>
    public struct Vector4
    {
        /// <summary>The first component.</summary>
        public float x;
        /// <summary>The second component.</summary>
        public float y;
        /// <summary>The third component.</summary>
        public float z;
        /// <summary>The fourth component.</summary>
        public float w;
        /// <summary>A vector of these components.</summary>
        public Vector4(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }
    }

    /// <summary>What a graphic is drawn with: a shader (known by its name) and the vector properties it reads.</summary>
    public sealed class Material : HostObject
    {
        internal Material(long handle) : base(handle) { }
        /// <summary>A new material of the shader named <paramref name="shader"/> ("UI/Rounded").</summary>
        public static Material Create(string shader) { return MaterialCreate(shader); }
        /// <summary>The shader's name.</summary>
        public string shader { get { return MaterialShader(handle); } }
        /// <summary>Sets the vector property <paramref name="name"/>.</summary>
        public void SetVector(string name, Vector4 value) { MaterialSetVector(handle, name, value.x, value.y, value.z, value.w); }
        /// <summary>The vector property <paramref name="name"/>; zeros when it was never set.</summary>
        public Vector4 GetVector(string name)
        {
            return new Vector4(MaterialVector(handle, name, 0), MaterialVector(handle, name, 1), MaterialVector(handle, name, 2), MaterialVector(handle, name, 3));
        }
        /// <summary>Whether the vector property <paramref name="name"/> was set.</summary>
        public bool HasVector(string name) { return MaterialHasVector(handle, name); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Material MaterialCreate(string shader);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string MaterialShader(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void MaterialSetVector(long handle, string name, float x, float y, float z, float w);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool MaterialHasVector(long handle, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float MaterialVector(long handle, string name, int part);
    }

    public abstract partial class Graphic
    {
        /// <summary>The material it is drawn with; null: the default UI material. The window draws an image whose material has "pic_size" with corners rounded by its fourth component.</summary>
        public Material material { get { return GraphicMaterial(handle); } set { GraphicSetMaterial(handle, UI.Of(value)); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Material GraphicMaterial(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GraphicSetMaterial(long handle, long material);
    }

    /// <summary>Rounded corners for the image on its node: a material of the rounded shader with "pic_size" = (width, height, 1 or 0 for isHideLeft, radius), made again when enabled and when the app gains or loses focus.</summary>
    public sealed class Rounded : HostObject
    {
        internal Rounded(long handle) : base(handle) { }
        /// <summary>On <paramref name="node"/> (which has an image), with the shader named <paramref name="shader"/> (null: it does nothing); radius in canvas units (25 by default).</summary>
        public static Rounded Add(SceneNode node, string shader, float radius, bool isHideLeft) { return RoundedAdd(UI.Of(node), shader, radius, isHideLeft); }
        /// <summary>As <see cref="Add(SceneNode, string, float, bool)"/> with radius 25 and isHideLeft.</summary>
        public static Rounded Add(SceneNode node, string shader) { return RoundedAdd(UI.Of(node), shader, 25, true); }
        /// <summary>The corners' radius, in canvas units; takes effect at the next <see cref="Refresh"/>.</summary>
        public float radius { get { return RoundedRadius(handle); } set { RoundedSetRadius(handle, value); } }
        /// <summary>The flag the shader gets as the third component; takes effect at the next <see cref="Refresh"/>.</summary>
        public bool isHideLeft { get { return RoundedHideLeft(handle); } set { RoundedSetHideLeft(handle, value); } }
        /// <summary>Gives the image a new material from the node's size now.</summary>
        public void Refresh() { RoundedRefresh(handle); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern Rounded RoundedAdd(long node, string shader, float radius, bool isHideLeft);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float RoundedRadius(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RoundedSetRadius(long handle, float radius);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool RoundedHideLeft(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RoundedSetHideLeft(long handle, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RoundedRefresh(long handle);
    }

    /// <summary>An image that repeats endlessly behind a picker wheel: on a child of the wheel's node, it doubles its length along the wheel's axis at its first frame and follows the wheel's content modulo its picture's length.</summary>
    public sealed class InfiniteImage : ImageView
    {
        internal InfiniteImage(long handle) : base(handle) { }
        /// <summary>Makes the node (a child of a <see cref="PickerWheel"/>'s node, with its size set) an endless image.</summary>
        public static new InfiniteImage Add(SceneNode node) { return EndlessAdd(UI.Of(node)); }
        /// <summary>The picture's length along the wheel's axis (its length before it doubled); 0 before its first frame.</summary>
        public float pictureLength { get { return EndlessLength(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern InfiniteImage EndlessAdd(long node);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float EndlessLength(long handle);
    }

    /// <summary>The fingers on the screen this frame (in the window: the held mouse, or a touch screen's fingers). Main thread.</summary>
    public static class TouchInput
    {
        /// <summary>How many fingers touch now.</summary>
        public static int touchCount { get { return TouchCount(); } }
        /// <summary>Finger <paramref name="index"/> (0 to touchCount - 1).</summary>
        public static TouchFinger GetTouch(int index)
        {
            return new TouchFinger
            {
                fingerId = TouchFingerId(index),
                position = new Vector2 { x = TouchPart(index, 0), y = TouchPart(index, 1) },
                deltaPosition = new Vector2 { x = TouchPart(index, 2), y = TouchPart(index, 3) },
            };
        }
        /// <summary>Every finger now, in order.</summary>
        public static List<TouchFinger> touches
        {
            get
            {
                int count = TouchCount();
                List<TouchFinger> all = new List<TouchFinger>(count);
                for (int i = 0; i < count; i++) all.Add(GetTouch(i));
                return all;
            }
        }
        /// <summary><paramref name="call"/> gets each finger once a frame while any touches, for as long as <paramref name="owner"/> lives.</summary>
        public static void AddFingerListener(SceneNode owner, Action<TouchFinger> call) { TouchAddFinger(UI.Of(owner), call); }
        /// <summary><paramref name="call"/> gets every finger of a frame at once, once a frame while any touches, for as long as <paramref name="owner"/> lives.</summary>
        public static void AddFingersListener(SceneNode owner, Action<List<TouchFinger>> call)
        {
            if (call == null) throw new ArgumentNullException("call");
            TouchAddFrame(UI.Of(owner), () => call(touches));
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int TouchCount();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int TouchFingerId(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float TouchPart(int index, int part);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TouchAddFinger(long owner, Action<TouchFinger> call);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TouchAddFrame(long owner, Action call);
    }
}
