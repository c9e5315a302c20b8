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

    /// <summary>How the shell runs, from game.json's "model".</summary>
    public enum GameModel
    {
        /// <summary>Inside a native app that hosts the shell.</summary>
        Native = 0,
        /// <summary>The shell is the app.</summary>
        Standalone = 1,
    }

    /// <summary>The app's configuration: game.json and the version records.</summary>
    public sealed class GameConfig
    {
        static readonly GameConfig instance = new GameConfig();
        GameConfig() { }
        /// <summary>The configuration; null before it is loaded and after the app left.</summary>
        public static GameConfig Singleton { get { return HasSingleton() ? instance : null; } }

        /// <summary>How the shell runs.</summary>
        public GameModel GetModel() { return (GameModel)Model(); }
        /// <summary>The log switch (game.json's "showLogFlag"): host information lines and the on-screen console.</summary>
        public bool ShowLogFlag() { return GetShowLogFlag(); }
        /// <summary>The version of the content running now ("2.2.0.1"), else the app's.</summary>
        public string Version() { return GetVersion(); }
        /// <summary>The server environment ("dev", "test", "prod"); setting it keeps it for later starts.</summary>
        public string Environment { get { return GetEnvironment(); } set { SetEnvironment(value); } }
        /// <summary>The environment stored on the device; empty when none.</summary>
        public string LocalEnvironment() { return GetLocalEnvironment(); }
        /// <summary>The content version stored on the device; empty when none.</summary>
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

    /// <summary>Text helpers of the shell, the same the host code uses.</summary>
    public static class StringUtils
    {
        /// <summary>The texts joined with nothing between; null entries count as empty.</summary>
        public static string LinkText(params string[] strings) { return LinkTextPacked(TextArray.Pack(strings)); }
        /// <summary><paramref name="sTargetStr"/> with {0}, {1}, ... replaced by <paramref name="param"/>'s texts.</summary>
        public static string FormatString(string sTargetStr, params string[] param) { return FormatStringPacked(sTargetStr, TextArray.Pack(param)); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string LinkTextPacked(string packed);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string FormatStringPacked(string sTargetStr, string packed);
        /// <summary>The whole number the text holds; -1 when it holds none (the failure is logged).</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int StringToInt(string str);
        /// <summary>True for "true", false for "false" (any case, white space around ignored); false for anything else (logged).</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool StringToBool(string str);
        /// <summary>The number the text holds (a dot as the decimal mark); -1 when it holds none (logged).</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float StringToFloat(string str);
        /// <summary>The text with "&amp;n" turned into a line feed and "&amp;r" into a space.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TransformString(string str);
        /// <summary>"cur/max".</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetDivideText(string sCur, string sMax);
        /// <summary>"(cur/max)".</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetBracketsText(int iCur, int iMax);
        /// <summary>Whether the text is digits only (and not empty).</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsNumber(string key);
        /// <summary>The two texts joined.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string AddText(string str1, string str2);
    }

    /// <summary>Small tools of the shell a lesson uses: colours, random numbers, checks of texts, hashes, the time scale, layers and bits.</summary>
    public static class Tools
    {
        /// <summary>A colour from hex digits ("#2F6B4F", "2F6B4FFF"); text that is not a colour throws an ArgumentException. Goes where a <see cref="Color"/> does (see <see cref="Color.FromHex"/>).</summary>
        public static Color32 HexToColor(string strHex)
        {
            uint packed = HexToColorPacked(strHex);
            return new Color32 { r = (byte)(packed >> 24), g = (byte)(packed >> 16), b = (byte)(packed >> 8), a = (byte)packed };
        }
        /// <summary>A random number from <paramref name="min"/> (included) to <paramref name="max"/> (excluded), from the shell's shared generator.</summary>
        public static float GetRandom(float min, float max) { return GetRandomFloat(min, max); }
        /// <summary><paramref name="n"/> different whole numbers from <paramref name="start"/> to <paramref name="end"/> (both included) in random order; null when the range holds fewer than <paramref name="n"/>.</summary>
        public static int[] GetNoRepeatRandom(int start, int end, int n)
        {
            string packed = NoRepeatRandomPacked(start, end, n);
            if (string.IsNullOrEmpty(packed)) return null;
            string[] parts = packed.Split(new[] { "\r\n" }, StringSplitOptions.RemoveEmptyEntries);
            int[] numbers = new int[parts.Length];
            for (int i = 0; i < parts.Length; ++i) numbers[i] = int.Parse(parts[i], System.Globalization.CultureInfo.InvariantCulture);
            return numbers;
        }
        /// <summary>The file's MD5 (32 upper-case hex digits) and its size in bytes; an empty hash and size 0 when it cannot be read.</summary>
        public static string GetFileHashAndSize(string fileName, out long size)
        {
            string packed = FileHashAndSizePacked(fileName);
            int newline = packed.LastIndexOf('\n');
            size = long.Parse(packed.Substring(newline + 1), System.Globalization.CultureInfo.InvariantCulture);
            return packed.Substring(0, newline);
        }
        /// <summary>The bytes' MD5, 32 lower-case hex digits; empty for null.</summary>
        public static string GetMemoryFileHash(byte[] bytes) { return MemoryFileHash(bytes); }
        /// <summary>Puts <paramref name="go"/> (and with <paramref name="includeChild"/> everything under it) on the layer <paramref name="layer"/> (0 to 31).</summary>
        public static void SetLayer(SceneNode go, int layer, bool includeChild) { SetLayerNative(UI.Of(go), layer, includeChild); }
        /// <summary>Sets (<paramref name="flag"/> true) or clears bit number <paramref name="mask"/> (0 to 31) of <paramref name="src"/>; returns the new value.</summary>
        public static int SetIntSomeBit(ref int src, int mask, bool flag) { src = SetIntSomeBitValue(src, mask, flag); return src; }

        /// <summary>Whether the text is an e-mail address.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsEmailValid(string strEmail);
        /// <summary>Whether the text is Chinese characters only (and not empty).</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsChinese(string str);
        /// <summary>Whether the text is Chinese characters, letters and digits only.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsChineseOrLetterOrNumber(string str);
        /// <summary>Stops game time (timers and tweens of game time pause); <see cref="Tools.ResetTimeScale"/> starts it again.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetTimeScaleZero();
        /// <summary>Game time runs at its normal speed again.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ResetTimeScale();
        /// <summary>Bit number <paramref name="mask"/> (0 to 31) of <paramref name="src"/>: 1 or 0.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetIntSomeBit(int src, int mask);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetRandomFloat(float min, float max);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int SetIntSomeBitValue(int src, int mask, bool flag);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetLayerNative(long node, int layer, bool includeChild);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string NoRepeatRandomPacked(int start, int end, int n);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string FileHashAndSizePacked(string fileName);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string MemoryFileHash(byte[] bytes);

        /// <summary>A new unique 64-bit number.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern ulong GetGuidUI64();
        /// <summary>How fast game time runs: 1 normal, 0 stopped.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetTimeScale();
        /// <summary>The MD5 of the text's UTF-8 bytes, 32 lower-case hex digits.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetStringMd5(string stringMessage);
        /// <summary>The platform the build is for ("Android").</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetPlatformDefines();
        /// <summary>A random whole number from <paramref name="min"/> to <paramref name="max"/>, <paramref name="max"/> excluded.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetRandom(int min, int max);
        /// <summary>Whether the text is a mainland mobile number: 11 digits, "1" then 3 to 9, then nine more.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsPhoneNumberValid(string strPhoneNumber);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern uint HexToColorPacked(string strHex);
    }

    /// <summary>Paths of the app's folders.</summary>
    public static class PathUtils
    {
        /// <summary>The parts joined with "/".</summary>
        public static string CombinePath(params string[] parts) { return CombinePathPacked(TextArray.Pack(parts)); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string CombinePathPacked(string packed);
        /// <summary>The app's folder for temporary files.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TempPath();
        /// <summary>The file name at the end of <paramref name="url"/>, with its suffix when <paramref name="keepSuffix"/>.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetFileNameFormURL(string url, bool keepSuffix);
        /// <summary>The packaged files' folder as a URL.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string StreamingAssetsWWWPath();
        /// <summary>Deletes the folder (<paramref name="recursive"/>: with what it holds); a missing folder does nothing.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DirectoryDelete(string path, bool recursive);
        /// <summary>Makes the folder (<paramref name="recursive"/>: with its parents); an existing one does nothing.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DirectoryCreate(string path, bool recursive);
    }

    /// <summary>File reads and writes. Failures of writes throw IOException; main thread.</summary>
    public static class FileUtils
    {
        /// <summary>Writes the bytes, replacing the file.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void WriteAllBytes(string path, byte[] bytes);
        /// <summary>The file's text (UTF-8); empty when it cannot be read.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string ReadAllText(string path);
        /// <summary>Writes the text as UTF-8, replacing the file.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void WriteAllText(string path, string text);
        /// <summary>Deletes the file; a missing one does nothing.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FileDelete(string path);
        /// <summary>The local file's bytes; null when it cannot be read.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern byte[] ReadFileByBytesFromLocal(string path);
        /// <summary>The file's bytes (a packaged file too); null when it cannot be read.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern byte[] ReadFileByBytes(string path);
        /// <summary>The root element of the file's XML; null for an empty file or a parse error (which is logged).</summary>
        public static XmlElement ReadXMLFile(string path) { return XmlElement.Unpack(ReadXMLPacked(path)); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ReadXMLPacked(string path);
    }

    /// <summary>A running routine of <see cref="MethodManager.DoCoroutine"/>, to stop it by.</summary>
    public sealed class Coroutine
    {
        internal readonly long id;
        internal Coroutine(long id) { this.id = id; }
    }

    /// <summary>The hot-fix loader: where content lives, routines, and leaving the application.</summary>
    public sealed class MethodManager
    {
        static readonly MethodManager instance = new MethodManager();
        MethodManager() { }
        /// <summary>The loader; null when none is registered.</summary>
        public static MethodManager Singleton { get { return HasSingleton() ? instance : null; } }

        /// <summary>The hot-fix assembly's name ("Quorvel").</summary>
        public string GetMethodName() { return MethodName(); }
        /// <summary>The HTTP message service; null while no hot-fix runtime runs.</summary>
        public NetWorkManager GetNetWrokManager() { return HasNetWorkManager() ? NetWorkManager.instance : null; }
        /// <summary>Where the content file <paramref name="name"/> ("lessons/unit2.json") is: the downloaded copy when there is one, else the packaged one (not checked).</summary>
        public static string GetResPath(string name) { return ResPath(name); }
        /// <summary>Drops the hot-fix runtime.</summary>
        public void Clear() { ClearLoader(); }
        /// <summary>Ends the hot-fix application.</summary>
        public void OnExitMethod() { ExitMethod(); }
        /// <summary>Tells the shell the application's first screen is up.</summary>
        public void OnAppReady() { AppReady(); }
        /// <summary>Runs <paramref name="routine"/> one step a frame on the main thread; a yielded number waits that many seconds of game time.</summary>
        public Coroutine DoCoroutine(IEnumerator routine) { return new Coroutine(StartRoutine(routine)); }
        /// <summary>Stops the routine; one not running does nothing.</summary>
        public void StopCoroutine(IEnumerator routine) { StopRoutine(routine); }
        /// <summary>Stops the routine; null does nothing.</summary>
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

    /// <summary>Request methods, numbered as the HTTP client numbers them.</summary>
    public enum HttpMethod
    {
        /// <summary>GET.</summary>
        Get = 0,
        /// <summary>HEAD.</summary>
        Head = 1,
        /// <summary>POST.</summary>
        Post = 2,
        /// <summary>PUT.</summary>
        Put = 3,
        /// <summary>DELETE.</summary>
        Delete = 4,
        /// <summary>PATCH.</summary>
        Patch = 5,
        /// <summary>MERGE.</summary>
        Merge = 6,
        /// <summary>OPTIONS.</summary>
        Options = 7,
    }

    /// <summary>The HTTP message service for hot-fix code. Requests go out when sent; their handlers run on the main thread.</summary>
    public sealed class NetWorkManager
    {
        internal static readonly NetWorkManager instance = new NetWorkManager();
        NetWorkManager() { }

        /// <summary>A request: <paramref name="onSuccess"/> gets the body of a 200 reply, <paramref name="onFailure"/> a debug text of anything else (see <see cref="NetWorkManager.CreateRequest"/> for a typed failure). Not sent until <see cref="HttpRequest.Send"/>.</summary>
        public static HttpRequest CreateMessage(HttpMethod method, string url, Action<string> onSuccess, Action<string> onFailure)
        {
            return CreateWithMessage((int)method, url, onSuccess, onFailure);
        }
        /// <summary>A request whose failure handler takes nothing.</summary>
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
        /// <summary>Sends later requests through the proxy <paramref name="url"/>; null or empty: direct.</summary>
        public void SetProxy(string url) { Proxy(url); }
        /// <summary>Sends later requests through the phone's proxy, if it has one.</summary>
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

    /// <summary>One HTTP request, made by <see cref="NetWorkManager"/>, filled, then sent.</summary>
    public sealed class HttpRequest : HostObject
    {
        internal HttpRequest(long handle) : base(handle) { }

        /// <summary>The request method.</summary>
        public HttpMethod method { get { return (HttpMethod)RequestMethod(handle); } }
        /// <summary>The address.</summary>
        public string url { get { return RequestUrl(handle); } }
        /// <summary>The body Send will transmit.</summary>
        public byte[] GetBody() { return RequestBody(handle); }
        /// <summary>Adds a header line (a name may occur more than once).</summary>
        public void AddHeader(string name, string value) { RequestAddHeader(handle, name, value); }
        /// <summary>Sets a header, replacing its earlier lines.</summary>
        public void SetHeader(string name, string value) { RequestSetHeader(handle, name, value); }
        /// <summary>The body as these bytes (instead of fields).</summary>
        public void SetRawData(byte[] data) { RequestSetRawData(handle, data); }
        /// <summary>A form field of the body.</summary>
        public void AddField(string name, string value) { RequestAddField(handle, name, value); }
        /// <summary>A file part of a multipart body.</summary>
        public void AddBinaryData(string name, byte[] content, string fileName) { RequestAddBinaryData(handle, name, content, fileName); }
        /// <summary>The body as this multipart form; null: none.</summary>
        public void SetForm(HttpForm form) { RequestSetForm(handle, form == null ? 0 : form.handle); }
        /// <summary>
        /// Called once when the request ends, with the request and its response (null when none came:
        /// refused, timed out, aborted). It runs after the onSuccess or onFailure given to CreateMessage or
        /// CreateRequest, which keep working; calling this again replaces only the earlier handler set
        /// here, and null removes it. Main thread.
        /// </summary>
        public void SetCompletionHandler(Action<HttpRequest, HttpResponse> onFinished) { RequestSetCompletion(handle, onFinished); }
        /// <summary>Called on the main thread as the reply arrives, with the bytes received and the total (0 when unknown).</summary>
        public void SetProgressHandler(Action<HttpRequest, long, long> onProgress) { RequestSetProgress(handle, onProgress); }
        /// <summary>Sends the request; a second call does nothing.</summary>
        public void Send() { RequestSend(handle); }
        /// <summary>The reply; null until the request finished, and when none came.</summary>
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

    /// <summary>The reply to a request.</summary>
    public sealed class HttpResponse : HostObject
    {
        internal HttpResponse(long handle) : base(handle) { }

        /// <summary>The status code (200, 404, ...).</summary>
        public int statusCode { get { return ResponseStatusCode(handle); } }
        /// <summary>The status line's text ("OK").</summary>
        public string message { get { return ResponseMessage(handle); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ResponseStatusCode(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ResponseMessage(long handle);
    }

    /// <summary>A multipart form for <see cref="HttpRequest.SetForm"/>.</summary>
    public sealed class HttpForm : HostObject
    {
        /// <summary>An empty form.</summary>
        public HttpForm() : base(FormCreate()) { }
        /// <summary>A text field.</summary>
        public void AddField(string name, string value) { FormAddField(handle, name, value); }
        /// <summary>A file part with its file name and type.</summary>
        public void AddBinaryData(string name, byte[] content, string fileName, string mimeType) { FormAddBinaryData(handle, name, content, fileName, mimeType); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern long FormCreate();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void FormAddField(long handle, string name, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void FormAddBinaryData(long handle, string name, byte[] content, string fileName, string mimeType);
    }

    /// <summary>Settings of every HTTP request of the app.</summary>
    public static class HttpClient
    {
        /// <summary>Gives up connecting after that many milliseconds.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetConnectTimeout(int milliseconds);
        /// <summary>Gives up on any request after that many milliseconds.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetRequestTimeout(int milliseconds);
    }

    /// <summary>One entry of the server's update answer.</summary>
    public sealed class UpdateData
    {
        /// <summary>What the entry offers, as the server numbers it.</summary>
        public readonly int updateType;
        /// <summary>How the app starts after it, as the server numbers it.</summary>
        public readonly int launchType;
        /// <summary>The offered version.</summary>
        public readonly string version;
        /// <summary>Where the new app package is, for a release.</summary>
        public readonly string setupUrl;
        /// <summary>Where the content's list is, for content.</summary>
        public readonly string resourceUrl;
        /// <summary>The entry's description for the student.</summary>
        public readonly string dec;
        internal UpdateData(int updateType, int launchType, string version, string setupUrl, string resourceUrl, string dec)
        {
            this.updateType = updateType; this.launchType = launchType; this.version = version;
            this.setupUrl = setupUrl; this.resourceUrl = resourceUrl; this.dec = dec;
        }
    }

    /// <summary>The result of the start's update check.</summary>
    public sealed class VersionUpgradeManager
    {
        static readonly VersionUpgradeManager instance = new VersionUpgradeManager();
        VersionUpgradeManager() { }
        /// <summary>The check's manager; null when none is registered.</summary>
        public static VersionUpgradeManager Singleton { get { return HasSingleton() ? instance : null; } }

        /// <summary>The content entry (<paramref name="hotFix"/> true) or the release entry; null when there is none.</summary>
        public UpdateData GetUpdate(bool hotFix) { return Update(hotFix); }
        /// <summary>Whether the server offered a newer release.</summary>
        public bool HaveNewVersion() { return NewVersion(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSingleton();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern UpdateData Update(bool hotFix);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool NewVersion();
    }

    /// <summary>The listeners of host messages, in registration order.</summary>
    public sealed class ClientCallBackList
    {
        internal ClientCallBackList() { }
        /// <summary>Adds a listener: it gets each host message's JSON text on the main thread.</summary>
        public void Add(Action<string> listener) { AddListener(listener); }
        /// <summary>Removes a listener; false when it was not there.</summary>
        public bool Remove(Action<string> listener) { return RemoveListener(listener); }
        /// <summary>The number of listeners.</summary>
        public int Count { get { return ListenerCount(); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void AddListener(Action<string> listener);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool RemoveListener(Action<string> listener);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ListenerCount();
    }

    /// <summary>The dispatcher of host messages (pause, focus, quit, the host's own).</summary>
    public sealed class ClientMessageDisPatcher
    {
        static readonly ClientMessageDisPatcher instance = new ClientMessageDisPatcher();
        static readonly ClientCallBackList listeners = new ClientCallBackList();
        ClientMessageDisPatcher() { }
        /// <summary>The dispatcher; null while none lives.</summary>
        public static ClientMessageDisPatcher Singleton { get { return HasSingleton() ? instance : null; } }
        /// <summary>Its listeners.</summary>
        public ClientCallBackList ClientCallBackAction { get { return listeners; } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSingleton();
    }
}
