// The demo hot-fix application of content version 2.2.0.1: it reads a lesson the update brought.
using Quorvel;

namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        int frames;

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
