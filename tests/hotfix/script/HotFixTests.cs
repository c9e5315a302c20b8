// Hot-fix code of the hot-fix host tests, compiled against the host API. What it sees is written to
// Journal, which the tests read.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using Quorvel;

namespace SharedLibary
{
    public static class Faults
    {
        // Not inlined: the frames are what the tests look for.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        public static void Throw() { Fail(); }
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static void Fail() { throw new InvalidOperationException("thrown on purpose"); }
    }

    // The host API's conveniences, each as the text a test compares.
    public static class Conveniences
    {
        public static string Colour(string hex) { Color c = Color.FromHex(hex); Color d = Tools.HexToColor(hex); return c.r + "," + c.g + "," + c.b + "," + c.a + "|" + (c.r == d.r && c.a == d.a); }
        public static string Speech(string json)
        {
            SpeechResult r = SpeechResult.Parse(json);
            if (r == null) return "null";
            var b = new StringBuilder(r.overall.ToString());
            foreach (var w in r.words) b.Append("|" + w.text + "=" + w.score);
            return b.ToString();
        }
        public static string Texts(string text) { return Tools.IsEmailValid(text) + "," + Tools.IsChinese(text) + "," + Tools.IsChineseOrLetterOrNumber(text); }
        public static string Numbers()
        {
            int[] picked = Tools.GetNoRepeatRandom(1, 5, 5);
            Array.Sort(picked);
            float f = Tools.GetRandom(0.5f, 0.75f);
            int bits = 0;
            Tools.SetIntSomeBit(ref bits, 2, true);
            return string.Join(",", picked) + "|" + (f >= 0.5f && f <= 0.75f) + "|" + bits + "," + Tools.GetIntSomeBit(bits, 2) + "|" + (Tools.GetNoRepeatRandom(1, 2, 5) == null);
        }
        public static string Hashes(string path)
        {
            long size;
            string file = Tools.GetFileHashAndSize(path, out size);
            return file + ":" + size + "|" + Tools.GetMemoryFileHash(Encoding.UTF8.GetBytes("abc"));
        }
        public static string TimeScale() { Tools.SetTimeScaleZero(); float zero = Tools.GetTimeScale(); Tools.ResetTimeScale(); return zero + "," + Tools.GetTimeScale(); }
        public static string Enums(SceneNode node)
        {
            TextLabel label = TextLabel.Add(node);
            label.textAlignment = Alignment.LowerRight;
            Tools.SetLayer(node, 5, true);
            return label.alignment + "," + (label.textAlignment == Alignment.LowerRight) + "," + (int)UiEventType.PointerClick + "," +
                   (UiEventType.PointerClick == (UiEventType)UiEventKind.PointerClick);
        }
    }

    public static class Journal
    {
        static readonly StringBuilder entries = new StringBuilder();
        public static void Add(string entry) { if (entries.Length > 0) entries.Append(','); entries.Append(entry); }
        public static string Take() { string text = entries.ToString(); entries.Length = 0; return text; }
    }

    public class ClientApp : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj)
        {
            HotFixedData[] datas = obj.datas;
            Journal.Add("Instantiate:" + obj.hotFixedClassName + ":" + datas.Length + ":" + datas[0].o.name + ":" +
                        datas[0].compoent.typeName + ":" + (datas[0].objname == "") + ":" + (obj.values == null));
        }
        public override void Awake() { Journal.Add("Awake:" + Build.Copy); }
        public override void Start() { Journal.Add("Start"); }
        public override void Update() { Journal.Add("Update"); }
        public override void LateUpdate() { Journal.Add("LateUpdate"); }
        public override void OnDestory() { Journal.Add("OnDestory"); }
        public override void FixedUpdate() { Journal.Add("FixedUpdate"); }
    }

    public class Entry
    {
        int calls;
        public string Echo(string text, int n) { calls++; return text + n + ":" + calls; }
        public int Calls() { return calls; }
    }

    public class Panel : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj)
        {
            var names = new List<string>();
            foreach (HotFixedData d in obj.datas) names.Add(d.objname + "@" + (d.o == null ? "-" : d.o.name));
            Journal.Add("Panel:" + string.Join("|", names.ToArray()) + ":" + obj.values[0].strKey + "=" + obj.values[0].strValue);
        }
        public override void Awake() { Journal.Add("Panel.Awake"); }
    }

    public class OnlyUpdate : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
        public override void Update() { Journal.Add("OnlyUpdate.Update"); }
    }

    // Calls the host base's empty hook: must neither recurse nor be lost.
    public class BaseCaller : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
        public override void Start() { base.Start(); Journal.Add("BaseCaller.Start"); }
    }

    public class ThrowsOnce : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { }
        public override void Update() { Journal.Add("Throws.Update"); throw new InvalidOperationException("update failed"); }
        public override void LateUpdate() { Journal.Add("Throws.Late"); }
        public override string ToString() { return "ThrowsOnce!"; }
    }

    // Updates quietly until armed, then throws from its next Update.
    public class ThrowsWhenArmed : HotFixAbsClass
    {
        static bool armed;
        public static void Arm() { armed = true; }
        public override void Instantiate(HotFixedObject obj) { }
        public override void Update()
        {
            Journal.Add("Armed.Update");
            if (armed) { armed = false; throw new InvalidOperationException("armed update failed"); }
        }
    }

    public class NoInstantiate : HotFixAbsClass
    {
        public override void Instantiate(HotFixedObject obj) { Journal.Add("never"); }
    }

    public class NotBehaviour { }

    // Journals its node's name each frame.
    public class Named : HotFixAbsClass
    {
        string name;
        public override void Instantiate(HotFixedObject obj) { name = obj.datas[0].objname; }
        public override void Update() { Journal.Add("U:" + name); }
    }

    // Deactivates the node of its second data entry from Update.
    public class Switcher : HotFixAbsClass
    {
        SceneNode target;
        public override void Instantiate(HotFixedObject obj) { target = obj.datas[1].o; }
        public override void Update() { Journal.Add("switch"); target.SetActive(false); }
    }

    public static class Logs
    {
        public static void All(string m)
        {
            LogUtils.Log(m + "-log");
            LogUtils.LogWarning(m + "-warn");
            LogUtils.LogError(m + "-error");
            Debug.LogException(new InvalidOperationException(m + "-exception"));
        }
        public static string Null()
        {
            try { LogUtils.LogError(null); return "logged"; }
            catch (NullReferenceException) { return "null reference"; }
        }
    }

    public static class Host
    {
        // Every extern of the host API, "Namespace.Class::Method", one per line.
        public static string Externs()
        {
            var names = new List<string>();
            foreach (Type t in typeof(HotFixAbsClass).Assembly.GetTypes())
            {
                const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static |
                                         BindingFlags.Instance | BindingFlags.DeclaredOnly;
                foreach (MethodInfo m in t.GetMethods(all))
                    if ((m.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) != 0)
                        names.Add(t.FullName + "::" + m.Name);
            }
            names.Sort(StringComparer.Ordinal);
            return string.Join("\n", names.ToArray());
        }

        public static string Services()
        {
            var parts = new List<string>();
            parts.Add(StringUtils.LinkText("a", null, "中文", "b"));
            parts.Add(StringUtils.FormatString("%1/%2", "3", "5"));
            parts.Add(PathUtils.CombinePath("x", "y", "z.txt"));
            parts.Add(StringUtils.StringToInt(" 42 ").ToString());
            parts.Add(Tools.HexToColor("#FF000080").a.ToString());
            parts.Add(GameConfig.Singleton == null ? "no config" : "config");
            parts.Add(MethodManager.Singleton.GetMethodName());
            parts.Add(MethodManager.Singleton.GetNetWrokManager() == null ? "no service" : "service");
            return string.Join(";", parts.ToArray());
        }

        public static string Files(string folder)
        {
            string path = PathUtils.CombinePath(folder, "sub", "f.bin");
            FileUtils.WriteAllBytes(path, new byte[] { 1, 2, 3 });
            byte[] back = FileUtils.ReadFileByBytes(path);
            FileUtils.FileDelete(path);
            return back.Length + ":" + (FileUtils.ReadFileByBytesFromLocal(path) == null);
        }
    }

    public static class Events
    {
        public static string Listen(SceneNode node)
        {
            try
            {
                HotFixAbsClass.ListenerEvent(node, UiEventKind.PointerClick, e => Journal.Add("A:" + e.kind + ":" + e.x + ":" + e.pointerId));
                HotFixAbsClass.ListenerEvent(node, UiEventKind.PointerClick, e => Journal.Add("B:" + e.y));
                return "listening";
            }
            catch (Exception e) { return e.GetType().FullName + ": " + e.Message; }
        }
    }

    public static class Net
    {
        public static HttpRequest Made;

        public static string Create(string url)
        {
            try
            {
                Made = NetWorkManager.CreateMessage(HttpMethod.Post, url, s => Journal.Add("ok:" + s), f => Journal.Add("fail"));
                Made.SetHeader("X-Test", "1");
                Made.SetRawData(Encoding.UTF8.GetBytes("{\"a\":1}"));
                Made.SetCompletionHandler((req, resp) =>
                    Journal.Add("done:" + ReferenceEquals(req, Made) + ":" + (resp == null ? "none" : resp.statusCode + "/" +
                                ReferenceEquals(resp, req.response))));
                Made.Send();
                return Made.method + " " + Made.url + " " + Encoding.UTF8.GetString(Made.GetBody());
            }
            catch (Exception e) { return e.GetType().FullName + ": " + e.Message; }
        }

        // A typed failure, and a completion handler beside the message's own handlers.
        public static string Typed(string url)
        {
            try
            {
                HttpRequest r = NetWorkManager.CreateRequest(HttpMethod.Get, url, s => Journal.Add("ok:" + s),
                    f => Journal.Add("fail:" + f.statusCode + ":" + f.kind + ":" + f.message + ":" + f.body));
                r.SetCompletionHandler((req, resp) => Journal.Add("first-completion"));
                r.SetCompletionHandler((req, resp) => Journal.Add("done"));
                r.Send();
                return "sent";
            }
            catch (Exception e) { return e.GetType().FullName + ": " + e.Message; }
        }

        public static string ApiUrl() { return GameConfig.Singleton.ApiUrl(); }

        public static string Bare(string url)
        {
            try
            {
                HttpRequest r = NetWorkManager.CreateMessage(HttpMethod.Get, url, s => Journal.Add("bare-ok"), () => Journal.Add("bare-fail"));
                r.Send();
                return "sent";
            }
            catch (Exception e) { return e.GetType().FullName + ": " + e.Message; }
        }
    }

    public static class Cloud
    {
        public static void Upload(string accessKey, string secretKey, string key, string bucket)
        {
            QiNiuTools.QiNiuUpLoad.UpLoad(accessKey, secretKey, key, bucket, Encoding.UTF8.GetBytes("from script"),
                                          reply => Journal.Add("uploaded:" + reply), () => Journal.Add("upload-failed"));
        }
        public static void UploadWithCause(string accessKey, string secretKey, string key, string bucket)
        {
            QiNiuTools.QiNiuUpLoad.UpLoad(accessKey, secretKey, key, bucket, Encoding.UTF8.GetBytes("with cause"),
                                          reply => Journal.Add("uploaded:" + reply),
                                          (string cause) => Journal.Add("upload-failed:" + cause));
        }
        public static void UploadFile(string accessKey, string secretKey, string key, string bucket, string path)
        {
            QiNiuTools.QiNiuUpLoad.UpLoadFile(accessKey, secretKey, key, bucket, path,
                                              reply => Journal.Add("file-uploaded:" + reply),
                                              (sent, total) => Journal.Add("progress:" + sent + "/" + total + ","),
                                              cause => Journal.Add("file-failed:" + cause));
        }
    }

    public static class Dispatch
    {
        static Action<string> listener = m => Journal.Add("script:" + m);
        public static int Add() { ClientMessageDisPatcher.Singleton.ClientCallBackAction.Add(listener); return ClientMessageDisPatcher.Singleton.ClientCallBackAction.Count; }
        public static bool Remove() { return ClientMessageDisPatcher.Singleton.ClientCallBackAction.Remove(listener); }
    }

    public static class Routines
    {
        public static IEnumerator Steps()
        {
            Journal.Add("step1");
            yield return null;
            Journal.Add("step2");
            yield return 0.5f;
            Journal.Add("step3");
        }
        public static IEnumerator Running;
        public static void Start() { Running = Steps(); MethodManager.Singleton.DoCoroutine(Running); }
        public static void Stop() { MethodManager.Singleton.StopCoroutine(Running); }
    }

    public static class Exit
    {
        public static string Now()
        {
            MethodManager.Singleton.OnExitMethod();
            return MethodManager.Singleton.GetNetWrokManager() == null ? "cleared" : "still running";
        }
    }

    public static class Shapes
    {
        public static Action<Dictionary<string, string>> Map() { return m => { }; }
        public static Action<string[]> Texts() { return t => { }; }
        public static Action<bool> Flag() { return b => Journal.Add("flag:" + b); }
        public static Func<object, bool> IsItem() { return o => o is Item; }
        public static Action<Action<bool>> TakesUiCallback() { return callback => callback(true); }
    }

    public class Item
    {
        public readonly string name;
        public readonly int rank;
        public Item(string name, int rank) { this.name = name; this.rank = rank; }
        public override string ToString() { return name; }
    }

    public class ByName : IEqualityComparer
    {
        public new bool Equals(object x, object y) { return string.Equals(((Item)x).name, ((Item)y).name, StringComparison.OrdinalIgnoreCase); }
        public int GetHashCode(object obj) { return ((Item)obj).name.ToLowerInvariant().GetHashCode(); }
    }

    public class ByRank : IComparer
    {
        public int Compare(object x, object y) { return ((Item)x).rank.CompareTo(((Item)y).rank); }
    }

    // Comparable without GetHashCode(object) and with an Equals(2) of the wrong result kind.
    public class Rank : IComparable
    {
        public readonly int value;
        public Rank(int value) { this.value = value; }
        public int CompareTo(object other) { return value.CompareTo(((Rank)other).value); }
        public new string Equals(object x, object y) { return "not a bool"; }
    }
}

namespace SharedLibary
{
    using Quorvel;

    // Timers registered from hot-fix code; their callbacks write to the journal.
    public static class Timers
    {
        static TimeLine oneShot;
        static TimeLine steered;
        static ulong forever;

        public static void Start()
        {
            oneShot = TimerManager.Register(2, t => Journal.Add("oneShot:" + t.Countdown() + ":" + t.IsEnd() + ":" + (t == oneShot)), false);
            forever = TimerManager.RegisterPermanent(1, () => Journal.Add("forever"));
            TimeLine dropped = TimerManager.RegisterMsec(500, t => Journal.Add("dropped"));
            TimerManager.UnRegister(dropped);
        }
        public static void StopForever() { TimerManager.UnRegister(forever); }

        public static string Steer()
        {
            steered = TimerManager.Register(10, t => Journal.Add("tick:" + t.Clockwise()), false);
            steered.CallbackInterval = 4;
            return State();
        }
        public static string State()
        {
            return steered.CallbackInterval + ":" + steered.Countdown() + ":" + steered.Clockwise() + ":" + steered.IsEnd();
        }
        public static void Rewind() { steered.Reset(); }
        public static void End() { steered.Destroy(); }
        public static void ClearAll() { TimerManager.Clear(); }
    }

    public static class Content
    {
        public static string Console()
        {
            ShowLog console = ShowLog.Singleton;
            console.cachedNode.SetActive(true);
            return console.cachedNode.name + ":" + console.cachedNode.activeSelf;
        }

        public static string Assets()
        {
            RAssetMap map = RAssetMap.Singleton;
            string text = map.GetBundelName("Lobby.prefab") + "|" + (map.GetBundelName("Missing.prefab") == "") + "|" +
                          string.Join(",", map.GetBundleByType(BundleType.gameui)) + "|" + string.Join(",", map.GetAllBundleName());
            map.Clear();
            return text + "|" + map.GetAllBundleName().Length;
        }

        static void Write(XmlElement e, StringBuilder b)
        {
            b.Append('<').Append(e.name);
            var keys = new List<string>(e.attributes.Keys);
            foreach (string k in keys) b.Append(' ').Append(k).Append('=').Append(e.attributes[k]);
            b.Append('>').Append(e.text);
            foreach (XmlElement c in e.children) Write(c, b);
            b.Append("</>");
        }
        public static string Xml(string path)
        {
            XmlElement root = FileUtils.ReadXMLFile(path);
            if (root == null) return "null";
            var b = new StringBuilder();
            Write(root, b);
            return b.ToString() + ":" + root.GetAttribute("id") + ":" + (root.GetAttribute("none") == null);
        }
    }
}
