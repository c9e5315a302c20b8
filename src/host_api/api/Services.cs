// Host services that hot-fix code calls: configuration, text and file helpers, the loader, the
// HTTP message service and its requests, the version service and the message dispatcher.
using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Text;

namespace Quorvel
{
    // Text arrays cross as one text: each element as its UTF-8 length, ":", the text; null as "~".
    // The host's side of this form is host_api/text_array.h; both change together.
    static class TextArray
    {
        internal static string Pack(string[] texts)
        {
            if (texts == null) return null;
            var b = new StringBuilder();
            foreach (string t in texts)
            {
                if (t == null) { b.Append('~'); continue; }
                b.Append(Encoding.UTF8.GetByteCount(t)).Append(':').Append(t);
            }
            return b.ToString();
        }

        internal static string[] Unpack(string packed)
        {
            if (packed == null) return null;
            // Lengths count UTF-8 bytes.
            byte[] b = Encoding.UTF8.GetBytes(packed);
            var list = new System.Collections.Generic.List<string>();
            int at = 0;
            while (at < b.Length)
            {
                if (b[at] == (byte)'~') { list.Add(null); at++; continue; }
                int colon = Array.IndexOf(b, (byte)':', at);
                int length = int.Parse(Encoding.ASCII.GetString(b, at, colon - at));
                list.Add(Encoding.UTF8.GetString(b, colon + 1, length));
                at = colon + 1 + length;
            }
            return list.ToArray();
        }
    }

    public enum GameModel { Native = 0, Standalone = 1 }

    public sealed class GameConfig
    {
        static readonly GameConfig instance = new GameConfig();
        GameConfig() { }
        // Null when no configuration is registered.
        public static GameConfig Singleton { get { return HasSingleton() ? instance : null; } }

        public GameModel GetModel() { return (GameModel)Model(); }
        public bool ShowLogFlag() { return GetShowLogFlag(); }
        public string Version() { return GetVersion(); }
        public string Environment { get { return GetEnvironment(); } set { SetEnvironment(value); } }
        public string LocalEnvironment() { return GetLocalEnvironment(); }
        public string LocalVersion() { return GetLocalVersion(); }
        /// <summary>The API server's address from game.json ("apiUrl"), as the shell uses it, e.g. "https://api.example.cn". Main thread.</summary>
        public string ApiUrl() { return GetApiUrl(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSingleton();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Model();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetShowLogFlag();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetVersion();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetEnvironment();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEnvironment(string environment);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetLocalEnvironment();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetLocalVersion();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetApiUrl();
    }

    public static class StringUtils
    {
        public static string LinkText(params string[] strings) { return LinkTextPacked(TextArray.Pack(strings)); }
        public static string FormatString(string sTargetStr, params string[] param) { return FormatStringPacked(sTargetStr, TextArray.Pack(param)); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string LinkTextPacked(string packed);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string FormatStringPacked(string sTargetStr, string packed);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int StringToInt(string str);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool StringToBool(string str);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float StringToFloat(string str);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TransformString(string str);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetDivideText(string sCur, string sMax);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetBracketsText(int iCur, int iMax);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsNumber(string key);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string AddText(string str1, string str2);
    }

    public static class Tools
    {
        public static Color32 HexToColor(string strHex)
        {
            uint packed = HexToColorPacked(strHex);
            return new Color32 { r = (byte)(packed >> 24), g = (byte)(packed >> 16), b = (byte)(packed >> 8), a = (byte)packed };
        }
        public static float GetRandom(float min, float max) { return GetRandomFloat(min, max); }
        public static int[] GetNoRepeatRandom(int start, int end, int n)
        {
            string packed = NoRepeatRandomPacked(start, end, n);
            if (string.IsNullOrEmpty(packed)) return null;
            string[] parts = packed.Split(new[] { "\r\n" }, StringSplitOptions.RemoveEmptyEntries);
            int[] numbers = new int[parts.Length];
            for (int i = 0; i < parts.Length; ++i) numbers[i] = int.Parse(parts[i], System.Globalization.CultureInfo.InvariantCulture);
            return numbers;
        }
        public static string GetFileHashAndSize(string fileName, out long size)
        {
            string packed = FileHashAndSizePacked(fileName);
            int newline = packed.LastIndexOf('\n');
            size = long.Parse(packed.Substring(newline + 1), System.Globalization.CultureInfo.InvariantCulture);
            return packed.Substring(0, newline);
        }
        public static string GetMemoryFileHash(byte[] bytes) { return MemoryFileHash(bytes); }
        public static void SetLayer(SceneNode go, int layer, bool includeChild) { SetLayerNative(UI.Of(go), layer, includeChild); }
        public static int SetIntSomeBit(ref int src, int mask, bool flag) { src = SetIntSomeBitValue(src, mask, flag); return src; }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsEmailValid(string strEmail);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsChinese(string str);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsChineseOrLetterOrNumber(string str);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetTimeScaleZero();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ResetTimeScale();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetIntSomeBit(int src, int mask);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetRandomFloat(float min, float max);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int SetIntSomeBitValue(int src, int mask, bool flag);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetLayerNative(long node, int layer, bool includeChild);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string NoRepeatRandomPacked(int start, int end, int n);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string FileHashAndSizePacked(string fileName);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string MemoryFileHash(byte[] bytes);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern ulong GetGuidUI64();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetTimeScale();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetStringMd5(string stringMessage);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetPlatformDefines();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetRandom(int min, int max);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsPhoneNumberValid(string strPhoneNumber);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern uint HexToColorPacked(string strHex);
    }

    public static class PathUtils
    {
        public static string CombinePath(params string[] parts) { return CombinePathPacked(TextArray.Pack(parts)); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string CombinePathPacked(string packed);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TempPath();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetFileNameFormURL(string url, bool keepSuffix);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string StreamingAssetsWWWPath();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DirectoryDelete(string path, bool recursive);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DirectoryCreate(string path, bool recursive);
    }

    public static class FileUtils
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void WriteAllBytes(string path, byte[] bytes);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string ReadAllText(string path);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void WriteAllText(string path, string text);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FileDelete(string path);
        // The file's bytes, or null.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern byte[] ReadFileByBytesFromLocal(string path);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern byte[] ReadFileByBytes(string path);
        // The root element of the file's XML, or null (empty file, or a parse error, which is logged).
        public static XmlElement ReadXMLFile(string path) { return XmlElement.Unpack(ReadXMLPacked(path)); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ReadXMLPacked(string path);
    }

    // One started FrameTask run.
    public sealed class Coroutine
    {
        internal readonly long id;
        internal Coroutine(long id) { this.id = id; }
    }

    public sealed class MethodManager
    {
        static readonly MethodManager instance = new MethodManager();
        MethodManager() { }
        public static MethodManager Singleton { get { return HasSingleton() ? instance : null; } }

        public string GetMethodName() { return MethodName(); }
        public NetWorkManager GetNetWrokManager() { return HasNetWorkManager() ? NetWorkManager.instance : null; }
        public static string GetResPath(string name) { return ResPath(name); }
        public void Clear() { ClearLoader(); }
        public void OnExitMethod() { ExitMethod(); }
        // The application is up: ends the shell's settle period after a content update, so a
        // crash after this is not taken for a start that failed.
        public void OnAppReady() { AppReady(); }
        // Runs a routine as a FrameTask; a yielded number waits that many seconds of game time,
        // anything else one frame.
        public Coroutine DoCoroutine(IEnumerator routine) { return new Coroutine(StartRoutine(routine)); }
        public void StopCoroutine(IEnumerator routine) { StopRoutine(routine); }
        public void StopCoroutine(Coroutine handle) { if (handle != null) StopHandle(handle.id); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSingleton();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string MethodName();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasNetWorkManager();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ResPath(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ClearLoader();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ExitMethod();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void AppReady();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern long StartRoutine(IEnumerator routine);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StopRoutine(IEnumerator routine);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StopHandle(long id);
    }

    // Request methods as the HTTP client numbers them.
    public enum HttpMethod { Get = 0, Head = 1, Post = 2, Put = 3, Delete = 4, Patch = 5, Merge = 6, Options = 7 }

    public sealed class NetWorkManager
    {
        internal static readonly NetWorkManager instance = new NetWorkManager();
        NetWorkManager() { }

        public static HttpRequest CreateMessage(HttpMethod method, string url, Action<string> onSuccess, Action<string> onFailure)
        {
            return CreateWithMessage((int)method, url, onSuccess, onFailure);
        }
        public static HttpRequest CreateMessage(HttpMethod method, string url, Action<string> onSuccess, Action onFailure)
        {
            return CreateWithBareFailure((int)method, url, onSuccess, onFailure);
        }
        /// <summary>
        /// A request whose failure comes typed: <paramref name="onSuccess"/> gets the body of a 200 reply,
        /// <paramref name="onFailure"/> everything else as an <see cref="HttpFailure"/> (status code, kind, a
        /// one-line message). Either may be null. Not sent until <see cref="HttpRequest.Send"/>; both run on
        /// the main thread, before a handler set with <see cref="HttpRequest.SetCompletionHandler"/>.
        /// </summary>
        public static HttpRequest CreateRequest(HttpMethod method, string url, Action<string> onSuccess, Action<HttpFailure> onFailure)
        {
            return CreateWithFailure((int)method, url, onSuccess, onFailure);
        }
        public void SetProxy(string url) { Proxy(url); }
        public void SetSystemProxy() { SystemProxy(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern HttpRequest CreateWithMessage(int method, string url, Action<string> onSuccess, Action<string> onFailure);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern HttpRequest CreateWithBareFailure(int method, string url, Action<string> onSuccess, Action onFailure);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern HttpRequest CreateWithFailure(int method, string url, Action<string> onSuccess, Action<HttpFailure> onFailure);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Proxy(string url);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SystemProxy();
    }

    /// <summary>Why a request brought no usable reply.</summary>
    public enum HttpErrorKind
    {
        /// <summary>Not a failure.</summary>
        None = 0,
        /// <summary>No connection: refused, host unreachable, name not resolved.</summary>
        Refused = 1,
        /// <summary>The connect or the request time-out passed (<see cref="HttpClient.SetRequestTimeout"/>).</summary>
        Timeout = 2,
        /// <summary>The TLS handshake or the certificate check failed.</summary>
        Tls = 3,
        /// <summary>A reply came, with a status other than 200 (see <see cref="HttpFailure.statusCode"/>).</summary>
        HttpStatus = 4,
        /// <summary>The reply's body passed the shell's size limit.</summary>
        TooLarge = 5,
        /// <summary>The request was aborted before it finished.</summary>
        Cancelled = 6,
        /// <summary>Any other transport failure: reset, cut-off body, unexpected encoding.</summary>
        Network = 7,
    }

    /// <summary>A failed request as <see cref="NetWorkManager.CreateRequest"/>'s failure handler gets it.</summary>
    public sealed class HttpFailure
    {
        /// <summary>The reply's status code; 0 when no reply came.</summary>
        public readonly int statusCode;
        /// <summary>What went wrong.</summary>
        public readonly HttpErrorKind kind;
        /// <summary>One line for a person: "HTTP 404 from http://host/path", "Couldn't connect to server (…): http://host/path". The query is left out.</summary>
        public readonly string message;
        /// <summary>The reply's body as text; empty when no reply came.</summary>
        public readonly string body;
        internal HttpFailure(int statusCode, int kind, string message, string body)
        {
            this.statusCode = statusCode; this.kind = (HttpErrorKind)kind; this.message = message; this.body = body;
        }
        /// <summary>The <see cref="message"/>.</summary>
        public override string ToString() { return message; }
    }

    public sealed class HttpRequest : HostObject
    {
        internal HttpRequest(long handle) : base(handle) { }

        public HttpMethod method { get { return (HttpMethod)RequestMethod(handle); } }
        public string url { get { return RequestUrl(handle); } }
        // The body Send will transmit.
        public byte[] GetBody() { return RequestBody(handle); }
        public void AddHeader(string name, string value) { RequestAddHeader(handle, name, value); }
        public void SetHeader(string name, string value) { RequestSetHeader(handle, name, value); }
        public void SetRawData(byte[] data) { RequestSetRawData(handle, data); }
        public void AddField(string name, string value) { RequestAddField(handle, name, value); }
        public void AddBinaryData(string name, byte[] content, string fileName) { RequestAddBinaryData(handle, name, content, fileName); }
        public void SetForm(HttpForm form) { RequestSetForm(handle, form == null ? 0 : form.handle); }
        /// <summary>
        /// Called once when the request ends, with the request and its response (null when none came:
        /// refused, timed out, aborted). It runs after the onSuccess or onFailure given to CreateMessage or
        /// CreateRequest, which keep working; calling this again replaces only the earlier handler set
        /// here, and null removes it. Main thread.
        /// </summary>
        public void SetCompletionHandler(Action<HttpRequest, HttpResponse> onFinished) { RequestSetCompletion(handle, onFinished); }
        public void SetProgressHandler(Action<HttpRequest, long, long> onProgress) { RequestSetProgress(handle, onProgress); }
        public void Send() { RequestSend(handle); }
        // Null until the request finished.
        public HttpResponse response { get { return RequestResponse(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int RequestMethod(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string RequestUrl(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern byte[] RequestBody(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestAddHeader(long handle, string name, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestSetHeader(long handle, string name, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestSetRawData(long handle, byte[] data);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestAddField(long handle, string name, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestAddBinaryData(long handle, string name, byte[] content, string fileName);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestSetForm(long handle, long form);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestSetCompletion(long handle, Action<HttpRequest, HttpResponse> onFinished);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestSetProgress(long handle, Action<HttpRequest, long, long> onProgress);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RequestSend(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern HttpResponse RequestResponse(long handle);
    }

    public sealed class HttpResponse : HostObject
    {
        internal HttpResponse(long handle) : base(handle) { }

        public int statusCode { get { return ResponseStatusCode(handle); } }
        public string message { get { return ResponseMessage(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ResponseStatusCode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ResponseMessage(long handle);
    }

    // A multipart form.
    public sealed class HttpForm : HostObject
    {
        public HttpForm() : base(FormCreate()) { }
        public void AddField(string name, string value) { FormAddField(handle, name, value); }
        public void AddBinaryData(string name, byte[] content, string fileName, string mimeType) { FormAddBinaryData(handle, name, content, fileName, mimeType); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern long FormCreate();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void FormAddField(long handle, string name, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void FormAddBinaryData(long handle, string name, byte[] content, string fileName, string mimeType);
    }

    public static class HttpClient
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetConnectTimeout(int milliseconds);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetRequestTimeout(int milliseconds);
    }

    public sealed class UpdateData
    {
        public readonly int updateType;
        public readonly int launchType;
        public readonly string version;
        public readonly string setupUrl;
        public readonly string resourceUrl;
        public readonly string dec;
        internal UpdateData(int updateType, int launchType, string version, string setupUrl, string resourceUrl, string dec)
        {
            this.updateType = updateType; this.launchType = launchType; this.version = version;
            this.setupUrl = setupUrl; this.resourceUrl = resourceUrl; this.dec = dec;
        }
    }

    public sealed class VersionUpgradeManager
    {
        static readonly VersionUpgradeManager instance = new VersionUpgradeManager();
        VersionUpgradeManager() { }
        public static VersionUpgradeManager Singleton { get { return HasSingleton() ? instance : null; } }

        // The content entry (hotFix) or the release entry; null when there is none.
        public UpdateData GetUpdate(bool hotFix) { return Update(hotFix); }
        public bool HaveNewVersion() { return NewVersion(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSingleton();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern UpdateData Update(bool hotFix);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool NewVersion();
    }

    // The listeners of the message dispatcher, in registration order.
    public sealed class ClientCallBackList
    {
        internal ClientCallBackList() { }
        public void Add(Action<string> listener) { AddListener(listener); }
        public bool Remove(Action<string> listener) { return RemoveListener(listener); }
        public int Count { get { return ListenerCount(); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void AddListener(Action<string> listener);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool RemoveListener(Action<string> listener);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ListenerCount();
    }

    public sealed class ClientMessageDisPatcher
    {
        static readonly ClientMessageDisPatcher instance = new ClientMessageDisPatcher();
        static readonly ClientCallBackList listeners = new ClientCallBackList();
        ClientMessageDisPatcher() { }
        // Null while no dispatcher lives.
        public static ClientMessageDisPatcher Singleton { get { return HasSingleton() ? instance : null; } }
        public ClientCallBackList ClientCallBackAction { get { return listeners; } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSingleton();
    }
}
