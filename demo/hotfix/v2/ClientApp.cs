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

            // The phone's services, answered by the Android host.
            Device device = NativePlugins.device;
            LogUtils.Log(StringUtils.LinkText("设备：", device.GetDeviceName(), "，渠道：", device.GetChannel(), "，内存：", device.GetTotalMemory()));
            device.GetMute(muted => LogUtils.Log(StringUtils.LinkText("静音：", muted)));
            NativePlugins.systemDialog.ShowDialog("第二单元", "现在开始朗读练习吗？", "开始", "稍后",
                new MessageParams(() => LogUtils.Log("对话框回答：开始"), () => LogUtils.Log("对话框回答：稍后")));
            ChivoxEngine.Singleton.ChivoxNew("{\"appKey\":\"demo\"}", ok =>
            {
                LogUtils.Log(StringUtils.LinkText("语音评测引擎启动：", ok ? "成功" : "失败"));
                ChivoxEngine.Singleton.ChivoxStart("{\"refText\":\"apple\"}", result => LogUtils.Log(StringUtils.LinkText("语音评测结果：", result)));
            });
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
