// A small screen built through the host API: a title, a button, tabs with a marker, a dropdown, a
// date picker, a page view, a slider and a tween. Every callback writes what it received to the
// journal.
using System;
using Quorvel;

namespace SharedLibary
{
    public static class UiScreen
    {
        static DatePicker picker;
        static ScrollView view;

        public static string Build()
        {
            SceneNode canvas = UIButtonExtension.CreateNewUI();
            TextLabel title = TextLabel.Get(UIButtonExtension.CreateUIText("Title", "欢迎", canvas));
            title.text = "<b>第一课</b>";
            title.color = new Color { r = 1, g = 0.5f, b = 0, a = 1 };
            title.fontSize = 32;
            title.overflow = TextOverflow.Ellipsis;

            SceneNode start = UIButtonExtension.CreateUIObject("Start", canvas);
            ImageView.Add(start).sprite = "btn_start";
            UIButtonExtension button = UIButtonExtension.Add(start);
            UIButtonExtension.CreateUIText("Text", "开始", start);
            button.text = "开始学习";
            button.onClick.AddListener(() => Journal.Add("click:" + button.text));
            button.onLongClick.AddListener(() => Journal.Add("long:" + button.isDown));

            SceneNode tabs = UI.CreateNode("Tabs", canvas);
            ToggleGroup group = ToggleGroup.Add(tabs);
            for (int i = 0; i < 3; i++)
            {
                SceneNode tab = UI.CreateNode("Tab" + i, tabs);
                UI.SetLocalPosition(tab, new Vector3 { x = 100 * i });
                ToggleControl toggle = ToggleControl.Add(tab);
                toggle.group = group;
                int n = i;
                toggle.AddValueChanged(on => Journal.Add("tab" + n + ":" + on));
                if (i == 0) toggle.SetIsOnWithoutNotify(true);
                if (i == 1)
                {
                    toggle.graphic = ImageView.Add(UI.CreateNode("Check", tab));
                    toggle.mark = 1;
                    toggle.onColor = new Color { r = 1, g = 0.9f, b = 0.6f, a = 1 };
                }
            }
            ToggleGroupMarker.Add(tabs, UI.CreateNode("Underline", tabs), false, new Vector3 { y = -20 });

            SceneNode look = UI.CreateNode("Template", canvas);
            SceneNode content = UI.CreateNode("Content", UI.CreateNode("Viewport", look));
            ToggleControl.Add(UI.CreateNode("Item", content));
            look.SetActive(false);
            VeskDropdown grade = VeskDropdown.Add(UI.CreateNode("Grade", canvas), look);
            grade.AddOption("一年级");
            grade.AddOption("二年级");
            grade.AddOption("三年级");
            grade.AlwaysCallback = true;
            grade.AddValueChanged(v => Journal.Add("grade:" + v));
            grade.OnShow = shown => Journal.Add("show:" + shown);

            picker = DatePicker.Create("Birthday", canvas);
            picker.onTimeChanged = (h, m, s) => Journal.Add("time:" + h + ":" + m + ":" + s + ":" + picker.GetCurTime().Substring(11));
            picker.onDateTimeChanged = when => Journal.Add("when:" + when);
            DatePicker.Create("Alarm", canvas, DatePicker.Columns.Hour | DatePicker.Columns.Minute).SetYearRange(2000, 2040);

            SceneNode pages = UI.CreateNode("Pages", canvas);
            SceneNode pageContent = UI.CreateNode("PageContent", pages);
            UI.SetSize(pageContent, 300, 100);  // three pages of the view's 100
            view = ScrollView.Add(pages, pageContent);
            view.vertical = false;
            view.AddValueChanged(p => Journal.Add("scroll:" + p.x + ":" + p.y + ":" + UI.GetLocalPosition(pageContent).x + ":" +
                                                  view.normalizedPosition.x));

            SliderControl.Add(UI.CreateNode("Volume", canvas)).AddValueChanged(v => Journal.Add("volume:" + v));

            SceneNode badge = UI.CreateNode("Badge", canvas);
            Tweens.MoveLocal(badge, new Vector3 { x = 50 }, 0.2f, () => Journal.Add("moved:" + UI.GetLocalPosition(badge).x));
            Tweens.ColorOf(title, new Color { r = 0, g = 0, b = 1, a = 1 }, 0.2f, () => Journal.Add("faded:" + title.color.b));
            Tweens.FadeGroup(badge, 0.25f, 0.2f, () => Journal.Add("group faded"));

            return title.text + "|" + button.text + "|" + group.AnyTogglesOn() + "|" + (picker.m_MaxYear - picker.m_MinYear) + "|" +
                   picker.GetText(1, 0) + "|" + (picker.Wheel(0).Caption(0) == (picker.m_MinYear + 1).ToString());
        }

        public static string Picked() { return picker.GetCurTime(); }
        // To the last page at once, then clamped: nothing pulls it past the end.
        public static string LastPage()
        {
            view.movementType = ScrollMovement.Clamped;
            view.inertia = false;
            view.ScrollTo(new Vector2 { x = 1 }, false);
            return view.movementType + ":" + view.inertia + ":" + view.decelerationRate + ":" + view.elasticity;
        }
        public static Action<Vector3> Point() { return p => Journal.Add("point:" + p.x + ":" + p.y + ":" + p.z); }
        public static Action<TouchFinger> Finger() { return f => Journal.Add("finger:" + f.fingerId + ":" + f.deltaPosition.x); }
    }
}
