// The lesson the reload tests replace in place, built three times (ReloadOld, ReloadNew, and
// ReloadBroken, whose Awake throws: Copy.Name). It leaves a callback of each kind running, so a test
// sees that none of them reaches the old build once the new one runs, and it carries its page over.
using Quorvel;

namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        int page;
        TextLabel label;

        public override void Instantiate(HotFixedObject obj) { }
        public override string OnBeforeReload() { return page.ToString(); }
        public override void OnAfterReload(string state)
        {
            LogUtils.Log(Copy.Name + " restored " + state);
            page = int.Parse(state);
        }
        public override void Awake()
        {
            if (Copy.Name == "broken") throw new System.InvalidOperationException("broken start");
        }
        public override void Start()
        {
            SceneNode canvas = UI.CreateCanvas(Copy.Name + "Canvas");
            label = TextLabel.Add(UI.CreateNode("Page", canvas));
            Show();
            ClientMessageDisPatcher.Singleton.ClientCallBackAction.Add(message => { page++; Show(); LogUtils.Log(Copy.Name + " heard " + message); });
            TimerManager.RegisterPermanent(1, () => LogUtils.Log(Copy.Name + " tick"));
            Tweens.ColorOf(label, new Color(1, 0, 0, 1), 2f, () => LogUtils.Log(Copy.Name + " tween"));
            NetWorkManager.CreateRequest(HttpMethod.Get, GameConfig.Singleton.ApiUrl() + "/slow",
                                         reply => LogUtils.Log(Copy.Name + " reply " + reply),
                                         failure => LogUtils.Log(Copy.Name + " failed " + failure.message)).Send();
        }
        public override void OnDestory() { LogUtils.Log(Copy.Name + " destroyed"); }
        void Show() { label.text = Copy.Name + " page " + page; }
    }
}
