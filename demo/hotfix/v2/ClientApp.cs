// The demo hot-fix application of content version 2.2.0.1: one lesson of the unit the update
// brought, drawn with the host's UI: a title, pages of text with a picture, and buttons between
// the pages. It also logs what it reads, for the terminal and the tests.
using Quorvel;

namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        const uint Ink = 0x303348FF, Paper = 0xF6F1E7FF, Jade = 0x2F6B4FFF, White = 0xFFFFFFFF, Mist = 0xE4E7EEFF;

        struct Page
        {
            public string heading, text, picture;
            public Page(string heading, string text, string picture) { this.heading = heading; this.text = text; this.picture = picture; }
        }

        static readonly Page[] pages =
        {
            new Page("移步换景",
                     "江南园林不大，却处处有景。\n沿着曲折的回廊慢慢走，每走几步，眼前的景色就换了一幅：" +
                     "一座小桥，一池清水，一角亭子。\n园林的主人把这种手法叫作<color=#2F6B4FFF>“移步换景”</color>。",
                     "lessons/garden"),
            new Page("借景",
                     "园墙外的远山、塔影，也被“借”进园里。\n站在亭中向外望，<color=#2F6B4FFF>园外的山</color>" +
                     "仿佛就是园中的一部分。\n\n<size=24>想一想：你家附近有没有可以“借”的景？</size>",
                     "lessons/garden"),
            new Page("说一说",
                     "请用一句话说说你最喜欢的园林景色。\n\n<size=24><color=#9C9EB8FF>口语练习在这里开始：" +
                     "按下按钮后说出你的句子。</color></size>",
                     ""),
        };

        int frames;
        int page;
        SceneNode canvas, heading, body, picture, pageNumber, previous, next;

        public override void Instantiate(HotFixedObject obj) { }

        public override void Awake()
        {
            LogUtils.Log("演示应用已启动：内容更新版本 (v2)");
        }

        public override void Start()
        {
            LogUtils.Log(StringUtils.LinkText("应用版本 ", GameConfig.Singleton.Version()));
            string lesson = FileUtils.ReadAllText(MethodManager.GetResPath("lessons/unit2.json"));
            LogUtils.Log(StringUtils.LinkText("新课程：", lesson));
            BuildLesson();
            ShowPage(0);
        }

        void BuildLesson()
        {
            canvas = LessonUi.CreateCanvas("Lesson");
            SceneNode background = LessonUi.CreateNode("Background", canvas);
            LessonUi.SetRect(background, 0, 0, 1, 1, 0, 0, 0, 0);
            LessonUi.SetImage(background, "", Paper);

            SceneNode bar = LessonUi.CreateNode("TitleBar", canvas);
            LessonUi.SetRect(bar, 0, 1, 1, 1, 0, -48, 0, 96);
            LessonUi.SetImage(bar, "", Jade);
            SceneNode title = LessonUi.CreateNode("Title", bar);
            LessonUi.SetRect(title, 0, 0, 1, 1, 0, 0, -80, 0);
            LessonUi.SetLabel(title, "第二单元  江南园林：移步换景", 40, White, LessonUi.MiddleLeft);

            heading = LessonUi.CreateNode("Heading", canvas);
            LessonUi.SetRect(heading, 0.5f, 1, 0.5f, 1, 290, -160, 560, 60);
            picture = LessonUi.CreateNode("Picture", canvas);
            LessonUi.SetRect(picture, 0.5f, 0.5f, 0.5f, 0.5f, -300, 10, 520, 360);
            body = LessonUi.CreateNode("Text", canvas);
            LessonUi.SetRect(body, 0.5f, 0.5f, 0.5f, 0.5f, 290, -20, 560, 300);

            previous = Button("Previous", -220, "上一页", Mist, Ink);
            next = Button("Next", 220, "下一页", Jade, White);
            pageNumber = LessonUi.CreateNode("PageNumber", canvas);
            LessonUi.SetRect(pageNumber, 0.5f, 0, 0.5f, 0, 0, 70, 200, 60);

            ListenerEvent(previous, UiEventKind.PointerClick, data => ShowPage(page - 1));
            ListenerEvent(next, UiEventKind.PointerClick, data => ShowPage(page + 1));
            // Still to come on the last page: a toggle group of answers, a date picker for the
            // practice reminder and the spoken answer through the speech service.
        }

        SceneNode Button(string name, float x, string caption, uint face, uint ink)
        {
            SceneNode node = LessonUi.CreateNode(name, canvas);
            LessonUi.SetRect(node, 0.5f, 0, 0.5f, 0, x, 70, 200, 64);
            LessonUi.SetImage(node, "", face);
            LessonUi.AddButton(node);
            SceneNode text = LessonUi.CreateNode("Text", node);
            LessonUi.SetRect(text, 0, 0, 1, 1, 0, 0, 0, 0);
            LessonUi.SetLabel(text, caption, 28, ink, LessonUi.MiddleCenter);
            return node;
        }

        void ShowPage(int index)
        {
            if (index < 0 || index >= pages.Length) return;
            page = index;
            Page p = pages[index];
            LessonUi.SetLabel(heading, p.heading, 36, Jade, LessonUi.MiddleLeft);
            LessonUi.SetLabel(body, p.text, 28, Ink, LessonUi.UpperLeft);
            picture.SetActive(p.picture.Length > 0);
            if (p.picture.Length > 0) LessonUi.SetImage(picture, p.picture, White);
            LessonUi.SetLabel(pageNumber, StringUtils.LinkText((index + 1).ToString(), " / ", pages.Length.ToString()), 26, Ink,
                        LessonUi.MiddleCenter);
            previous.SetActive(index > 0);
            next.SetActive(index < pages.Length - 1);
            LogUtils.Log(StringUtils.LinkText("课程页面 ", (index + 1).ToString(), "：", p.heading));
        }

        public override void Update()
        {
            if (++frames == 60) LogUtils.Log("演示应用运行中：已过 60 帧");
        }

        public override void OnDestory()
        {
            LogUtils.Log("演示应用退出");
        }
    }
}
