// Hot-fix code reaching the native services, the prefs store, the user info record and the
// read-only dictionary through the host API.
using System;
using System.Collections.Generic;
using Quorvel;

namespace SharedLibary
{
    public static class NativeServices
    {
        public static string Device()
        {
            Device device = NativePlugins.device;
            string muted = "none";
            device.GetMute(m => muted = m);
            var args = new Dictionary<string, string> { { "lesson", "7" } };
            return device.GetChannel() + "|" + muted + "|" + device.CallClientFun("backToNative") + "|" +
                   device.CallClientFun("open", args) + "|" + device.GetMicAuth() + "|" + device.GetTotalMemory().EndsWith("MB");
        }

        public static void Quit() { NativePlugins.device.QuitApp(); }

        // A page through the web view: its title when it loads, the reason when it does not.
        public static void WebPage(string url)
        {
            NativeWebView.Singleton.Load(url, (u, title) => Journal.Add("loaded:" + title), (u, why) => Journal.Add("failed:" + why));
        }

        // The push SDK's calls and the receiver, started from hot-fix code.
        public static string Push()
        {
            GetuiPush.SetPayloadHandler((title, content) => Journal.Add("push:" + title + ":" + content));
            GetuiPush.Start();
            GetuiPush.TurnOffPush();
            bool off = GetuiPush.IsPushTurnOn();
            GetuiPush.TurnOnPush();
            return GetuiPush.GetVersion() + "|" + GetuiPush.GetClientId() + "|" + GetuiPush.SetTag("a,b") + "|" + GetuiPush.BindAlias("x") + "|" +
                   GetuiPush.UnBindAlias("x") + "|" + off + "|" + GetuiPush.IsPushTurnOn();
        }

        // The machine's facts, typed.
        public static string Facts()
        {
            Device device = NativePlugins.device;
            return device.IsMuted() + "|" + device.GetBatteryLevel() + "|" + device.GetBatteryState() + "|" + device.GetNetworkState() + "|" +
                   device.IsConnectNet() + "|" + device.IsWifiConnect() + "|" + (device.GetFreeStorage() > 0) + "|" + (AuthState)device.GetMicAuth() +
                   "|" + (AuthState)device.GetCamAuth();
        }

        public static void Dialog()
        {
            NativePlugins.systemDialog.ShowRateUsPopUP("评分", "喜欢吗", "好", "稍后", "不",
                new MessageParams(() => Journal.Add("rate"), () => Journal.Add("remind"), () => Journal.Add("declined")));
        }

        // Saving (three forms) and an upload's answer.
        public static void SaveAndUpload(string missingUrl)
        {
            MediaLibrary media = NativePlugins.mediaLibrary;
            media.SaveImageToGallery(missingUrl, ok => Journal.Add("saved-url:" + ok));
            media.SaveImageToGallery((Picture)null, ok => Journal.Add("saved-picture:" + ok));
            media.SaveImageToGallery(new byte[] { 1, 2 }, ok => Journal.Add("saved-bytes:" + ok));
            media.PickUploadImage(new byte[] { 3 }, "lessons/7.png", "token-7", ok => Journal.Add("uploaded:" + ok));
        }

        public static void Photos()
        {
            NativePlugins.mediaLibrary.SeletePhotos(paths => Journal.Add("paths:" + string.Join("|", paths.ToArray())),
                                                    reason => Journal.Add("fail:" + reason), true);
        }

        public static int Speech()
        {
            NativePlugins.device.GetChannel();  // the device receives the engine's answers
            ChivoxEngine.Singleton.ChivoxNew("{}", ok => Journal.Add("init:" + ok));
            return ChivoxEngine.Singleton.ChivoxStart("{\"refText\":\"apple\"}", r => Journal.Add("answer:" + r));
        }

        // The engine's other calls: feeding audio and options reach the engine (which takes no
        // outside audio on Android), the record file is the helper's, the volume handler is kept.
        public static string SpeechExtras()
        {
            ChivoxEngine.Singleton.ChivoxFeed(new byte[] { 1, 2, 3 });
            ChivoxEngine.Singleton.AiengineOpt(1, "opt", 3);
            ChivoxEngine.Singleton.VolumeAction = v => Journal.Add("volume");
            return ChivoxEngine.Singleton.GetRecordFile() + ":" + (ChivoxEngine.Singleton.VolumeAction != null);
        }

        public static string StopSpeech()
        {
            bool recording = ChivoxEngine.Singleton.IsRecording();
            return recording + ":" + ChivoxEngine.Singleton.ChivoxStop() + ":" + ChivoxEngine.Singleton.IsRecording();
        }

        public static string Prefs()
        {
            bool before = PrefsStore.HasKey("Quorvel.UserPrefs7");
            bool saved = PrefsStore.SetString("Quorvel.UserPrefs7", "音量=3");
            string value = PrefsStore.GetString("Quorvel.UserPrefs7");
            bool deleted = PrefsStore.DeleteKey("Quorvel.UserPrefs7");
            return before + ":" + saved + ":" + value + ":" + PrefsStore.HasKey("Quorvel.UserPrefs7") + ":" + deleted + ":" +
                   (PrefsStore.GetString("Quorvel.UserPrefs7") == null) + ":" + PrefsStore.GetString("missing", "dflt");
        }

        public static string UserInfo(string json)
        {
            JSONParseUserInfo info = JSONParseUserInfo.GetUserInfo(json);
            if (info == null) return "null";
            if (info.data == null) return info.resultCode + ":" + info.errMessage;
            var rows = new List<string>();
            foreach (var r in info.data.rows) rows.Add(r.id + "/" + r.username + "/" + r.lockId + "/" + (r.address == null));
            return info.resultCode + ":" + info.data.total + ":" + string.Join(",", rows.ToArray());
        }

        public static string ReadOnly()
        {
            var table = new Dictionary<string, int> { { "a", 1 } };
            var view = new ReadOnlyDictionary<string, int>(table);
            table["b"] = 2;
            string refused;
            try { view.Add("c", 3); refused = "no"; }
            catch (NotSupportedException e) { refused = e.Message; }
            int value;
            return view.Count + ":" + view.ContainsKey("b") + ":" + view.TryGetValue("a", out value) + value + ":" + refused;
        }
    }
}
