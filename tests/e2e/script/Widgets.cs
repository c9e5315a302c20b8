// A good hot-fix application whose screen uses the widgets beyond the basics, as a lesson would, and
// logs what they hold once its first frames ran.
using Quorvel;
namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        LoopListView list;
        ImageView card;
        ButtonControl button;
        int frames;
        int fingers;

        public override void Instantiate(HotFixedObject obj) { }
        public override void Start()
        {
            SceneNode canvas = UI.CreateCanvas("WidgetLesson");
            SceneNode go = UI.CreateNode("Go", canvas);
            UI.SetRect(go, 0.5f, 0.5f, 0.5f, 0.5f, -300, 0, 240, 90);
            ImageView.Add(go);
            button = ButtonControl.Add(go);
            ColorBlock colors = button.colors;
            colors.normalColor = new Color(0.18f, 0.42f, 0.31f, 1);
            button.colors = colors;
            SceneNode icon = UI.CreateNode("Icon", go);
            UI.SetSize(icon, 40, 40);
            ButtonTransitionGraphic.Add(icon, button, new TransGraphic { targetGraphics = ImageView.Add(icon), pressColor = new Color(1, 0.5f, 0, 1) });

            SceneNode rows = UI.CreateNode("Rows", canvas);
            UI.SetRect(rows, 0.5f, 0.5f, 0.5f, 0.5f, 200, 0, 400, 400);
            list = LoopListView.Add(rows, 80, 400, true);
            list.InitListView(100, (view, index) =>
            {
                LoopListItem item = view.NewListViewItem();
                TextLabel label = TextLabel.Get(item.node) ?? TextLabel.Add(item.node);
                label.fontSize = 32;
                label.text = "第" + (index + 1) + "行";
                return item;
            });

            SceneNode cardNode = UI.CreateNode("Card", canvas);
            UI.SetRect(cardNode, 0.5f, 0.5f, 0.5f, 0.5f, -300, 200, 200, 100);
            card = ImageView.Add(cardNode);
            card.color = new Color(0.9f, 0.6f, 0.2f, 1);
            Rounded.Add(cardNode, "UI/Rounded");
            TouchInput.AddFingerListener(canvas, f => fingers++);
        }
        public override void Update()
        {
            if (++frames != 3) return;
            Vector4 size = card.material.GetVector("pic_size");
            LogUtils.LogError("widget lesson: rows " + TextLabel.Get(list.GetShownItemByItemIndex(0).node).text + "," +
                              (list.GetShownItemByItemIndex(5) != null) + "," + (list.GetShownItemByItemIndex(6) == null) +
                              " card " + size.x + "x" + size.y + ":" + size.w + " button " + button.transition + ":" + button.currentSelectionState +
                              " fingers " + fingers);
        }
    }
}
