// The demo hot-fix application as packaged with the app.
using Quorvel;

namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        int frames;

        public override void Instantiate(HotFixedObject obj) { }

        public override void Awake()
        {
            LogUtils.Log("演示应用已启动：随包版本 (v1)");
        }

        public override void Start()
        {
            LogUtils.Log(StringUtils.LinkText("应用版本 ", GameConfig.Singleton.Version()));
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
