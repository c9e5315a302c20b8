// A lesson that asks the phone: a dialog first, then a device fact, each answer logged.
using Quorvel;
namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
        public override void Start()
        {
            LogUtils.LogError("lesson: started");
            NativePlugins.systemDialog.ShowDialog("提交练习", "现在提交吗？", "提交", "再想想",
                new MessageParams(() => LogUtils.LogError("lesson: answered yes"), () => LogUtils.LogError("lesson: answered no")));
            try
            {
                LogUtils.LogError("lesson: channel " + NativePlugins.device.GetChannel());
            }
            catch (System.Exception e)
            {
                LogUtils.LogError("lesson: no channel: " + e.Message);
            }
            LogUtils.LogError("lesson: went on");
        }
    }
}
