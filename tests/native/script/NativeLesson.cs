// A lesson that asks the phone: a dialog first, then a device fact, then a spoken answer scored by
// the speech service (stopped after half a second), each answer logged.
using Quorvel;
namespace SharedLibary
{
    public class ClientApp : HotFixAbsClass
    {
        int frames;
        bool speaking;

        public override void Instantiate(HotFixedObject obj) { }
        public override void Start()
        {
            LogUtils.LogError("lesson: started");
            GetuiPush.SetPayloadHandler((title, content) => LogUtils.LogError("lesson: push " + title + " " + content));
            GetuiPush.Start();
            NativePlugins.systemDialog.ShowDialog("提交练习", "现在提交吗？", "提交", "再想想",
                new MessageParams(() => LogUtils.LogError("lesson: answered yes"), () =>
                {
                    // "Not yet": the student picks a photo of the work instead.
                    LogUtils.LogError("lesson: answered no");
                    NativePlugins.mediaLibrary.SeletePhotos(paths => LogUtils.LogError("lesson: photos " + string.Join(";", paths.ToArray())),
                                                            reason => LogUtils.LogError("lesson: no photo " + reason), false);
                }));
            try
            {
                LogUtils.LogError("lesson: channel " + NativePlugins.device.GetChannel());
                LogUtils.LogError("lesson: mute " + NativePlugins.device.GetMuteState());
                ChivoxEngine.Singleton.ChivoxNew("{\"appKey\":\"lesson\"}", ok =>
                {
                    int started = ChivoxEngine.Singleton.ChivoxStart("{\"refText\":\"I would like a cup of tea please\"}", result =>
                    {
                        LogUtils.LogError("lesson: speech " + result);
                        SpeechResult read = SpeechResult.Parse(result);
                        if (read == null) return;
                        var line = new System.Text.StringBuilder("lesson: scored " + read.overall);
                        foreach (SpeechResult.Word w in read.words) line.Append(" " + w.text + "=" + w.score);
                        LogUtils.LogError(line.ToString());
                    });
                    speaking = started == 0;
                    LogUtils.LogError("lesson: speech started " + started);
                });
            }
            catch (System.Exception e)
            {
                LogUtils.LogError("lesson: no channel: " + e.Message);
            }
            // Managed null references once the JVM may run: each fault reaches Mono through the chain.
            int caught = 0;
            for (int i = 0; i < 200; ++i)
            {
                try { string none = null; caught += none.Length; }
                catch (System.NullReferenceException) { ++caught; }
            }
            LogUtils.LogError("lesson: null references caught " + caught);
            NativeWebView web = NativeWebView.Singleton;
            LogUtils.LogError("lesson: web view " + (web != null));
            // The pages named by LESSON_WEB_PAGES (space-separated) in turn, each answer opening the next.
            string pages = System.Environment.GetEnvironmentVariable("LESSON_WEB_PAGES");
            if (web != null && !string.IsNullOrEmpty(pages))
            {
                webPages = pages.Split(' ');
                web.SetClosedHandler(() => LogUtils.LogError("lesson: web closed"));
                web.RegisterFunction("submit", args => LogUtils.LogError("lesson: web called submit score=" + args["score"]));
                LoadNextPage();
            }
            else if (web != null)
            {
                web.LoadHtml("<html><head><title>课后练习</title></head><body>练习</body></html>", "");
            }
            LogUtils.LogError("lesson: went on");
        }

        string[] webPages;
        int nextPage;

        void LoadNextPage()
        {
            if (nextPage >= webPages.Length) return;
            NativeWebView.Singleton.Load(webPages[nextPage++], (url, title) =>
            {
                LogUtils.LogError("lesson: web loaded " + title);
                // The last page is asked for its answer, which it gives through a registered function.
                if (nextPage == webPages.Length) NativeWebView.Singleton.CallFunction("answer", "90");
                LoadNextPage();
            }, (url, why) =>
            {
                LogUtils.LogError("lesson: web failed " + why);
                LoadNextPage();
            });
        }

        public override void Update()
        {
            if (!speaking || ++frames < 10) return;
            speaking = false;
            LogUtils.LogError("lesson: stopping, recording " + ChivoxEngine.Singleton.IsRecording());
            LogUtils.LogError("lesson: record file " + ChivoxEngine.Singleton.ChivoxStop());
        }
    }
}
