// The demo hot-fix application of content version 2.2.0.1: one lesson of the unit the update
// brought, drawn with the host's UI: a title, pages of text with a picture, and buttons between
// the pages; the last page has a scroll view of example sentences, a date picker for the
// practice reminder and a button that scores a spoken answer. It also logs what it reads, for
// the terminal and the tests. This folder is a lesson folder: quorvel-pack publish ships the
// pictures and data under lessons/ beside the assembly, under the names loaded here.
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
                     "请用一句话说说你最喜欢的园林景色。\n\n<size=24><color=#9C9EB8FF>口语练习：" +
                     "按下“开始朗读”后说出你的句子，评分会显示在下面。</color></size>",
                     ""),
        };

        int frames;
        int page;
        SceneNode canvas;
        TextLabel heading, body, pageNumber, score;
        ImageView picture;
        UIButtonExtension previous, next, speak;
        bool speechReady;
        SceneNode practice;
        DatePicker reminder;

        static readonly string[] examples =
        {
            "我最喜欢拙政园的荷花池。", "小桥下的流水清清的。", "亭子里可以看见远处的塔。", "回廊弯弯曲曲，很有意思。",
            "假山像一座小小的山。", "窗格里的景色像一幅画。", "池塘里的鱼游来游去。", "秋天的园林红叶满枝。",
        };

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
            AskThePhone();
        }

        // The phone's services, answered by the Android host: device facts, a dialog, and a spoken
        // answer scored by the speech service.
        void AskThePhone()
        {
            Device device = NativePlugins.device;
            LogUtils.Log(StringUtils.LinkText("设备：", device.GetDeviceName(), "，渠道：", device.GetChannel(), "，内存：", device.GetTotalMemory()));
            device.GetMute(muted => LogUtils.Log(StringUtils.LinkText("静音：", muted)));
            NativePlugins.systemDialog.ShowDialog("第二单元", "现在开始朗读练习吗？", "开始", "稍后",
                new MessageParams(() => LogUtils.Log("对话框回答：开始"), () => LogUtils.Log("对话框回答：稍后")));
            ChivoxEngine.Singleton.ChivoxNew("{\"appKey\":\"demo\"}", ok =>
            {
                LogUtils.Log(StringUtils.LinkText("语音评测引擎启动：", ok ? "成功" : "失败"));
                speechReady = ok;
                // One evaluation at once, as a check of the microphone; the button asks for more.
                if (ok) Speak();
            });
        }

        void Speak()
        {
            if (!speechReady) { score.text = "语音评测不可用"; return; }
            score.text = "正在听…";
            ChivoxEngine.Singleton.ChivoxStart("{\"refText\":\"apple\"}", result =>
            {
                LogUtils.Log(StringUtils.LinkText("语音评测结果：", result));
                score.text = StringUtils.LinkText("评测结果：", result);
            });
        }

        void BuildLesson()
        {
            canvas = UI.CreateCanvas("Lesson");
            SceneNode background = Node("Background", canvas, 0, 0, 1, 1, 0, 0, 0, 0);
            ImageView.Add(background).color = Rgba(Paper);

            SceneNode bar = Node("TitleBar", canvas, 0, 1, 1, 1, 0, -48, 0, 96);
            ImageView.Add(bar).color = Rgba(Jade);
            SceneNode title = Node("Title", bar, 0, 0, 1, 1, 0, 0, -80, 0);
            Label(title, "第二单元  江南园林：移步换景", 40, White, TextAlignment.MiddleLeft);

            heading = Label(Node("Heading", canvas, 0.5f, 1, 0.5f, 1, 290, -160, 560, 60), "", 36, Jade, TextAlignment.MiddleLeft);
            picture = ImageView.Add(Node("Picture", canvas, 0.5f, 0.5f, 0.5f, 0.5f, -300, 10, 520, 360));
            body = Label(Node("Text", canvas, 0.5f, 0.5f, 0.5f, 0.5f, 290, -20, 560, 300), "", 28, Ink, TextAlignment.UpperLeft);
            pageNumber = Label(Node("PageNumber", canvas, 0.5f, 0, 0.5f, 0, 0, 70, 200, 60), "", 26, Ink, TextAlignment.MiddleCenter);

            previous = Button("Previous", -220, "上一页", Mist, Ink);
            next = Button("Next", 220, "下一页", Jade, White);
            previous.onClick.AddListener(() => ShowPage(page - 1));
            next.onClick.AddListener(() => ShowPage(page + 1));
            BuildPractice();
            speak = Button("Speak", 220, "开始朗读", Jade, White);
            speak.onClick.AddListener(Speak);
            score = Label(Node("Score", canvas, 0.5f, 0.5f, 0.5f, 0.5f, -300, -200, 520, 40), "", 24, Jade, TextAlignment.MiddleLeft);
        }

        // The last page: example sentences to scroll through where the picture was, and when to be
        // reminded to practise. No clamp or layout code: the scroll view keeps its own bounds and the
        // picker lays out its own wheels.
        void BuildPractice()
        {
            practice = Node("Practice", canvas, 0, 0, 1, 1, 0, 0, 0, 0);
            SceneNode examplesView = Node("Examples", practice, 0.5f, 0.5f, 0.5f, 0.5f, -300, 10, 520, 360);
            ImageView.Add(examplesView).color = Rgba(White);
            SceneNode rows = Node("Rows", examplesView, 0, 1, 1, 1, 0, -examples.Length * 30, 0, examples.Length * 60);
            for (int i = 0; i < examples.Length; i++)
            {
                SceneNode row = Node("Example", rows, 0, 1, 1, 1, 0, -30 - 60 * i, -40, 60);
                Label(row, StringUtils.LinkText((i + 1).ToString(), ". ", examples[i]), 26, Ink, TextAlignment.MiddleLeft).overflow = TextOverflow.Ellipsis;
            }
            ScrollView view = ScrollView.Add(examplesView, rows);
            view.horizontal = false;

            SceneNode reminderArea = Node("ReminderArea", practice, 0.5f, 0.5f, 0.5f, 0.5f, 290, -130, 560, 150);
            reminder = DatePicker.Create("Reminder", reminderArea,
                                         DatePicker.Columns.Month | DatePicker.Columns.Day | DatePicker.Columns.Hour | DatePicker.Columns.Minute);
            UI.SetRect(UI.FindNode("Reminder"), 0, 0, 1, 1, 0, 0, 0, 0);
            reminder.onDateTimeChanged = when => LogUtils.Log(StringUtils.LinkText("练习提醒：", when));
            practice.SetActive(false);
        }

        static Color Rgba(uint rgba)
        {
            return new Color { r = (rgba >> 24) / 255f, g = ((rgba >> 16) & 255) / 255f, b = ((rgba >> 8) & 255) / 255f, a = (rgba & 255) / 255f };
        }

        static SceneNode Node(string name, SceneNode parent, float minX, float minY, float maxX, float maxY,
                              float x, float y, float width, float height)
        {
            SceneNode node = UI.CreateNode(name, parent);
            UI.SetRect(node, minX, minY, maxX, maxY, x, y, width, height);
            return node;
        }

        static TextLabel Label(SceneNode node, string text, int size, uint rgba, int alignment)
        {
            TextLabel label = TextLabel.Add(node);
            label.text = text;
            label.fontSize = size;
            label.color = Rgba(rgba);
            label.alignment = alignment;
            return label;
        }

        UIButtonExtension Button(string name, float x, string caption, uint face, uint ink)
        {
            SceneNode node = Node(name, canvas, 0.5f, 0, 0.5f, 0, x, 70, 200, 64);
            ImageView.Add(node).color = Rgba(face);
            UIButtonExtension button = UIButtonExtension.Add(node);
            Label(Node("Text", node, 0, 0, 1, 1, 0, 0, 0, 0), caption, 28, ink, TextAlignment.MiddleCenter);
            return button;
        }

        void ShowPage(int index)
        {
            if (index < 0 || index >= pages.Length) return;
            page = index;
            Page p = pages[index];
            heading.text = p.heading;
            body.text = p.text;
            picture.node.SetActive(p.picture.Length > 0);
            if (p.picture.Length > 0) picture.sprite = p.picture;
            pageNumber.text = StringUtils.LinkText((index + 1).ToString(), " / ", pages.Length.ToString());
            previous.node.SetActive(index > 0);
            next.node.SetActive(index < pages.Length - 1);
            practice.SetActive(index == pages.Length - 1);
            speak.node.SetActive(index == pages.Length - 1);
            score.node.SetActive(index == pages.Length - 1);
            LogUtils.Log(StringUtils.LinkText("课程页面 ", (index + 1).ToString(), "：", p.heading));
        }

        public override void Update()
        {
            if (++frames == 60)
            {
                LogUtils.Log("演示应用运行中：已过 60 帧");
                if (ChivoxEngine.Singleton.IsRecording())
                    LogUtils.Log(StringUtils.LinkText("录音文件：", ChivoxEngine.Singleton.ChivoxStop()));
            }
        }

        public override void OnDestory()
        {
            LogUtils.Log("演示应用退出");
        }
    }
}
