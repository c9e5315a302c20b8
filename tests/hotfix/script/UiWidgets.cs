// Widgets beyond the basic screen, built through the host API: a plain button with its colour block,
// transition graphics, nested scroll views, the recycling list view, materials and rounded images,
// the endless image of a wheel and touches. Callbacks write what they received to the journal.
using System;
using System.Collections.Generic;
using Quorvel;

namespace SharedLibary
{
    public static class UiWidgets
    {
        static readonly Color Red = new Color(1, 0, 0, 1), Blue = new Color(0, 0, 1, 1), Grey = new Color(0.5f, 0.5f, 0.5f, 1);
        static readonly Color Orange = new Color(1, 0.5f, 0, 1);
        static ButtonTransitionGraphic transition;
        static VHScrollView inner;
        static LoopListView list;
        static InfiniteImage band;

        static SceneNode Node(string name, SceneNode parent, float width, float height)
        {
            SceneNode node = UI.CreateNode(name, parent);
            UI.SetSize(node, width, height);
            return node;
        }

        // A plain button tinted red, blue while held, fading over half a second.
        public static string PlainButton()
        {
            SceneNode canvas = UI.CreateCanvas("WidgetCanvas");
            SceneNode go = Node("Plain", canvas, 200, 80);
            ImageView face = ImageView.Add(go);
            ButtonControl button = ButtonControl.Add(go);
            button.onClick.AddListener(() => Journal.Add("plain:" + button.currentSelectionState));
            ColorBlock colors = button.colors;
            colors.normalColor = Red;
            colors.pressedColor = Blue;
            colors.fadeDuration = 0.5f;
            button.colors = colors;
            return button.transition + ":" + (button.targetGraphic == face) + ":" + button.fadeDuration + ":" + face.color.r + ":" +
                   (ButtonControl.Get(go) == button);
        }

        // An icon under the product's button, tinted by the button's presses: its pressed colour set, the rest the button's.
        public static string IconTransition()
        {
            SceneNode canvas = UI.CreateCanvas("IconCanvas");
            SceneNode go = Node("Go", canvas, 200, 80);
            ImageView.Add(go);
            UIButtonExtension button = UIButtonExtension.Add(go);
            button.fadeDuration = 0.2f;
            button.onDown.AddListener(() => Journal.Add("down"));
            SceneNode icon = Node("Icon", go, 40, 40);
            ImageView image = ImageView.Add(icon);
            TextLabel caption = TextLabel.Add(Node("Caption", go, 100, 40));
            transition = ButtonTransitionGraphic.Add(icon, button, new TransGraphic { targetGraphics = image, pressColor = Orange },
                                                     new TransGraphic { targetGraphics = caption });
            TransGraphic used = transition.GetTarget(0), second = transition.GetTarget(1);
            return transition.targetCount + ":" + (used.targetGraphics == image) + ":" + used.defaultColor.r + ":" + used.disableColor.a + ":" +
                   transition.mDuration + ":" + (second.targetGraphics == caption) + ":" + second.pressColor.r + ":" +
                   (ButtonTransitionGraphic.Add(Node("Bare", canvas, 10, 10), button) == null);
        }
        public static void IconOff() { transition.interactable = false; }

        // A caption that fades grey and orange with its toggle; a toggle that does not tint takes none.
        public static string CaptionTransition()
        {
            SceneNode canvas = UI.CreateCanvas("ToggleCanvas");
            SceneNode row = Node("Row", canvas, 300, 60);
            ToggleControl toggle = ToggleControl.Add(row);
            toggle.fadeDuration = 0.4f;
            toggle.SetIsOnWithoutNotify(true);
            toggle.graphic = ImageView.Add(Node("Check", row, 20, 20));
            TextLabel caption = TextLabel.Add(Node("Caption", row, 200, 60));
            caption.text = "自动播放";
            ToggleTransitionGraphic fade = ToggleTransitionGraphic.Add(caption.node, toggle, null, Grey, Orange);
            SceneNode plain = Node("Plain", canvas, 300, 60);
            ToggleControl untinted = ToggleControl.Add(plain);
            untinted.transition = SelectableTransition.None;
            TextLabel other = TextLabel.Add(Node("Other", plain, 200, 60));
            return fade.tintsText + ":" + fade.mDuration + ":" + fade.onColor.g + ":" + (toggle.graphic is ImageView) + ":" +
                   (ToggleTransitionGraphic.Add(other.node, untinted, null, Grey, Orange) == null);
        }

        // A horizontal page view holding a vertical list: drags go by their first direction.
        public static string NestedViews()
        {
            SceneNode canvas = UI.CreateCanvas("NestCanvas");
            SceneNode pages = Node("Outer", canvas, 400, 300);
            SceneNode strip = Node("Strip", pages, 1200, 300);
            ScrollView outer = ScrollView.Add(pages, strip);
            outer.vertical = false;
            outer.inertia = false;
            outer.AddBeginDrag(e => Journal.Add("begin:" + e.type));
            outer.AddDrag(e => Journal.Add("drag:" + e.type + ":" + UI.GetLocalPosition(strip).x));
            outer.AddEndDrag(e => Journal.Add("end:" + e.type));
            SceneNode list = Node("Inner", strip, 400, 300);
            SceneNode column = Node("Column", list, 400, 900);
            inner = VHScrollView.Add(list, column, outer, null);
            inner.horizontal = false;
            inner.AddBeginDrag(e => Journal.Add("inner"));
            return inner.vertical + ":" + (inner is ScrollView);
        }
        public static string Nested() { return inner.isVertical + ":" + inner.isSelf; }

        // A list of 100 rows of 50 in a view of 200.
        public static string LongList()
        {
            SceneNode canvas = UI.CreateCanvas("ListCanvas");
            list = LoopListView.Add(Node("Rows", canvas, 300, 200), 50, 200, true);
            list.AddItemRecycled((view, item) => Journal.Add("recycled:" + item.ItemIndex));
            list.InitListView(100, (view, index) =>
            {
                LoopListItem item = view.NewListViewItem();
                TextLabel label = TextLabel.Get(item.node) ?? TextLabel.Add(item.node);
                label.text = "第" + index + "项";
                return item;
            });
            return list.ItemTotalCount + ":" + TextLabel.Get(list.GetShownItemByItemIndex(3).node).text + ":" +
                   (list.GetShownItemByItemIndex(10) == null) + ":" + (list.NewListViewItem() == null);
        }
        public static string ScrollList(float offset)
        {
            list.scrollOffset = offset;
            LoopListItem shown = list.GetShownItemByItemIndex(10);
            return list.scrollOffset + ":" + (shown == null ? "-" : TextLabel.Get(shown.node).text);
        }

        // Rounded corners on a 200 x 100 image; a material of its own on another.
        public static string RoundedImage()
        {
            SceneNode canvas = UI.CreateCanvas("RoundCanvas");
            SceneNode card = Node("Card", canvas, 200, 100);
            ImageView image = ImageView.Add(card);
            Rounded rounded = Rounded.Add(card, "UI/Rounded");
            Vector4 size = image.material.GetVector("pic_size");
            string first = image.material.shader + ":" + size.x + ":" + size.y + ":" + size.z + ":" + size.w;
            rounded.radius = 10;
            rounded.isHideLeft = false;
            UI.SetSize(card, 300, 120);
            rounded.Refresh();
            size = image.material.GetVector("pic_size");
            ImageView other = ImageView.Add(Node("Other", canvas, 10, 10));
            Material own = Material.Create("UI/Glow");
            own.SetVector("glow", new Vector4(1, 2, 3, 4));
            other.material = own;
            return first + "|" + size.x + ":" + size.y + ":" + size.z + ":" + size.w + "|" + other.material.GetVector("glow").w + ":" +
                   other.material.HasVector("pic_size") + ":" + (Rounded.Add(Node("NoShader", canvas, 10, 10), null).radius);
        }

        // An endless band 40 high behind a wheel of items 40 high.
        public static string EndlessBand()
        {
            SceneNode canvas = UI.CreateCanvas("WheelCanvas");
            SceneNode wheelNode = Node("BandWheel", canvas, 100, 200);
            PickerWheel wheel = PickerWheel.Add(wheelNode);
            wheel.itemCount = 30;
            band = InfiniteImage.Add(Node("Band", wheelNode, 100, 40));
            return (band is ImageView) + ":" + band.pictureLength + ":" + (ImageView.Get(band.node) == band);
        }
        public static string Band() { return band.pictureLength.ToString(); }

        // Fingers, one by one and all at once, while the owner lives.
        public static void Fingers()
        {
            SceneNode owner = UI.CreateNode("FingerOwner", null);
            TouchInput.AddFingerListener(owner, f => Journal.Add("finger:" + f.fingerId + ":" + f.position.x + ":" + f.deltaPosition.y));
            TouchInput.AddFingersListener(owner, all => Journal.Add("fingers:" + all.Count + ":" + TouchInput.touchCount + ":" + TouchInput.GetTouch(all.Count - 1).fingerId));
        }
    }
}
