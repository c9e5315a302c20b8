// Native services for hot-fix code: the device, the phone's dialogs, photos, speech evaluation.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    public sealed class NativePlugins
    {
        // Null once the native-services node is gone.
        public static Device device { get { return HasDevice() ? Device.instance : null; } }
        public static SystemDialog systemDialog { get { return HasSystemDialog() ? SystemDialog.instance : null; } }
        public static MediaLibrary mediaLibrary { get { return HasMediaLibrary() ? MediaLibrary.instance : null; } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasDevice();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSystemDialog();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasMediaLibrary();
    }

    public sealed class Device
    {
        internal static readonly Device instance = new Device();
        Device() { }

        public string CallClientFun(string funName, Dictionary<string, string> args = null)
        {
            string packed = null;
            if (args != null)
            {
                var texts = new List<string>();
                foreach (KeyValuePair<string, string> pair in args) { texts.Add(pair.Key); texts.Add(pair.Value); }
                packed = TextArray.Pack(texts.ToArray());
            }
            return CallClientFunPacked(funName, packed);
        }

        public string GetDeviceName() { return GetDeviceNameNative(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetDeviceNameNative();
        public string GetIdentifier() { return GetIdentifierNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetIdentifierNative();
        public string GetTotalMemory() { return GetTotalMemoryNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetTotalMemoryNative();
        public string GetURLConnection() { return GetURLConnectionNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetURLConnectionNative();
        public string GetChannel() { return GetChannelNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetChannelNative();
        public string GetFriendApp() { return GetFriendAppNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetFriendAppNative();
        public void QuitApp() { QuitAppNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void QuitAppNative();
        public void GetMute(Action<string> handler) { GetMuteNative(handler); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GetMuteNative(Action<string> handler);
        public bool HasInstallWechat() { return HasInstallWechatNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstallWechatNative();
        public bool HasInstallMirandel() { return HasInstallMirandelNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstallMirandelNative();
        public bool OpenMirandel() { return OpenMirandelNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool OpenMirandelNative();
        public int GetCamAuth() { return GetCamAuthNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetCamAuthNative();
        public int GetMicAuth() { return GetMicAuthNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetMicAuthNative();
        public void TelPhone(string phoneNumber) { TelPhoneNative(phoneNumber); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TelPhoneNative(string phoneNumber);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string CallClientFunPacked(string funName, string packed);

        // GetMute's answer as a bool.
        public bool IsMuted() { return IsMutedNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsMutedNative();
        // This machine's battery: charge 0 to 100, -1 when unknown (no battery); its state.
        public int GetBatteryLevel() { return GetBatteryLevelNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetBatteryLevelNative();
        public BatteryState GetBatteryState() { return (BatteryState)GetBatteryStateNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetBatteryStateNative();
        // The network the machine reaches out over, from the interfaces that are up.
        public NetworkReachability GetNetworkState() { return (NetworkReachability)GetNetworkStateNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetNetworkStateNative();
        public bool IsConnectNet() { return GetNetworkState() != NetworkReachability.NotReachable; }
        // A local-area network (Wi-Fi or Ethernet), not only mobile data.
        public bool IsWifiConnect() { return GetNetworkState() == NetworkReachability.ReachableViaLocalAreaNetwork; }
        // Bytes free where the app keeps its data; -1 when unknown.
        public long GetFreeStorage() { return GetFreeStorageNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern long GetFreeStorageNative();
    }

    public enum BatteryState { NoBattery = 0, Unknown = 1, Discharging = 2, Charging = 3, Full = 4, NotCharging = 5 }
    public enum NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 }
    // GetMicAuth and GetCamAuth: the permission codes the stand-in host gives.
    public enum AuthState { NotDetermined = 0, Granted = 1, Denied = 2, NoDevice = 3 }

    public enum CallBackType { RateUs_Rate = 0, RateUs_Remind = 1, RateUs_Declined = 2, Dialog_Yes = 3, Dialog_No = 4, Message_Ok = 5 }

    // The up to three button handlers of one dialog, in button order.
    public sealed class MessageParams
    {
        public Action Param0 { get; set; }
        public Action Param1 { get; set; }
        public Action Param2 { get; set; }

        public MessageParams() { }
        public MessageParams(Action p0) { Param0 = p0; }
        public MessageParams(Action p0, Action p1) { Param0 = p0; Param1 = p1; }
        public MessageParams(Action p0, Action p1, Action p2) { Param0 = p0; Param1 = p1; Param2 = p2; }

        public static MessageParams Params { get { return new MessageParams(); } }
        public void Clear() { Param0 = Param1 = Param2 = null; }
        public MessageParams AddParam(Action handler)
        {
            if (Param0 == null) Param0 = handler;
            else if (Param1 == null) Param1 = handler;
            else if (Param2 == null) Param2 = handler;
            return this;
        }
    }

    public sealed class SystemDialog
    {
        internal static readonly SystemDialog instance = new SystemDialog();
        SystemDialog() { }

        public void ShowRateUsPopUP(string title, string message, string rate, string remind, string declined, MessageParams callback)
        {
            Show(0, title, message, rate, remind, declined, callback);
        }
        public void ShowDialog(string title, string message, string yes, string no, MessageParams callback)
        {
            Show(1, title, message, yes, no, null, callback);
        }
        public void ShowMessage(string title, string message, string ok, MessageParams callback)
        {
            Show(2, title, message, ok, null, null, callback);
        }

        static void Show(int kind, string title, string message, string b0, string b1, string b2, MessageParams c)
        {
            ShowNative(kind, title, message, b0, b1, b2, c != null, c == null ? null : c.Param0, c == null ? null : c.Param1,
                       c == null ? null : c.Param2);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void ShowNative(int kind, string title, string message, string b0, string b1, string b2, bool hasCallback,
                                      Action p0, Action p1, Action p2);
    }

    public enum ePickImageFinishReason { SELECTED = 0, CANCELLED = 1, FAILED = 2 }

    // A picked picture, as PNG bytes.
    public sealed class Picture
    {
        public readonly byte[] png;
        internal Picture(byte[] png) { this.png = png; }
    }

    public sealed class MediaLibrary
    {
        internal static readonly MediaLibrary instance = new MediaLibrary();
        MediaLibrary() { }

        public void SeletePhotos(Action<List<string>> finish, Action<int> fail, bool multiselect)
        {
            Action<string> paths = null;
            if (finish != null) paths = packed => finish(new List<string>(TextArray.Unpack(packed) ?? new string[0]));
            SeletePhotosNative(paths, fail, multiselect);
        }
        public void PickImageFromALBUM(Action<ePickImageFinishReason, Picture> c)
        {
            Action<int, object> picked = null;
            if (c != null) picked = (reason, png) => c((ePickImageFinishReason)reason, png == null ? null : new Picture((byte[])png));
            PickImageNative(0, 1.0f, picked);
        }
        public void PickImage(int source, float scale, Action<ePickImageFinishReason, Picture> c)
        {
            Action<int, object> picked = null;
            if (c != null) picked = (reason, png) => c((ePickImageFinishReason)reason, png == null ? null : new Picture((byte[])png));
            PickImageNative(source, scale, picked);
        }
        public void SetPopoverPoint(Vector2 point) { SetPopoverPointNative(point.x, point.y); }

        // Saving into the phone's gallery: from a URL (loaded first), a picture (its PNG) or PNG bytes.
        // Null bytes finish at once with false; the Android gallery answers nothing here.
        public void SaveImageToGallery(string url, Action<bool> c) { SaveImageUrlNative(url, c); }
        public void SaveImageToGallery(Picture picture, Action<bool> c) { SaveImageBytesNative(picture == null ? null : picture.png, c); }
        public void SaveImageToGallery(byte[] bytes, Action<bool> c) { SaveImageBytesNative(bytes, c); }
        // An upload's object key and token, kept with its handler; the host's "UpLoadImageFinished" answers it.
        public void PickUploadImage(byte[] data, string key, string token, Action<bool> c) { UploadImageNative(data, key, token, c); }
        public void UploadImage(byte[] data, string key, string token, Action<bool> c) { UploadImageNative(data, key, token, c); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SaveImageUrlNative(string url, Action<bool> c);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SaveImageBytesNative(byte[] bytes, Action<bool> c);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UploadImageNative(byte[] data, string key, string token, Action<bool> c);

        public bool IsCameraSupported() { return IsCameraSupportedNative(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsCameraSupportedNative();
        public void SetAllowsImageEditing(bool allow) { SetAllowsImageEditingNative(allow); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetAllowsImageEditingNative(bool allow);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPopoverPointNative(float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SeletePhotosNative(Action<string> finish, Action<int> fail, bool multiselect);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PickImageNative(int source, float scale, Action<int, object> c);
    }

    // Speech evaluation: configuration and requests are the lesson's JSON; answers come later.
    public sealed class ChivoxEngine
    {
        static readonly ChivoxEngine instance = new ChivoxEngine();
        ChivoxEngine() { }
        public static ChivoxEngine Singleton { get { return instance; } }

        public void ChivoxNew(string jsonConfig, Action<bool> complete) { ChivoxNewNative(jsonConfig, complete); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ChivoxNewNative(string jsonConfig, Action<bool> complete);
        public int ChivoxStart(string jsonParam, Action<string> callback) { return ChivoxStartNative(jsonParam, callback); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ChivoxStartNative(string jsonParam, Action<string> callback);
        public string ChivoxStop() { return ChivoxStopNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ChivoxStopNative();
        public int ChivoxDelete() { return ChivoxDeleteNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ChivoxDeleteNative();
        public bool IsRecording() { return IsRecordingNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsRecordingNative();
        public void PutbackAudio() { PutbackAudioNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PutbackAudioNative();
        public string GetSerialnumber() { return GetSerialnumberNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetSerialnumberNative();
        public string GetDeviceID() { return GetDeviceIDNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetDeviceIDNative();
        public string GenSerialnumber(string appKey, string secretKey) { return GenSerialnumberNative(appKey, secretKey); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GenSerialnumberNative(string appKey, string secretKey);
        public void ChivoxFeed(byte[] data) { ChivoxFeedNative(data); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ChivoxFeedNative(byte[] data);
        public void AiengineOpt(int opt, string data, int size) { AiengineOptNative(opt, data, size); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void AiengineOptNative(int opt, string data, int size);
        // The record file of the last evaluation (written at ChivoxStop).
        public string GetRecordFile() { return GetRecordFileNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetRecordFileNative();
        // Kept for the engine's input volume; the Android engine reports volume as intermediate
        // answers ({"eof":0,"volume":v}) to ChivoxStart's handler instead.
        Action<float> volumeAction;
        public Action<float> VolumeAction
        {
            get { return volumeAction; }
            set { volumeAction = value; SetVolumeActionNative(value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetVolumeActionNative(Action<float> action);
    }

    // Push messages: Start puts the receiver on its node "GetuiPush", which registers with the push
    // SDK (the client id is kept under "GETUICID"); each payload message shows a notification five
    // seconds later and reaches the payload handler as (title, content).
    public static class GetuiPush
    {
        public static void Start() { StartNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StartNative();
        public static void SetPayloadHandler(Action<string, string> handler) { SetPayloadHandlerNative(handler); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPayloadHandlerNative(Action<string, string> handler);
        public static string GetClientId() { return GetClientIdNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetClientIdNative();
        public static string GetVersion() { return GetVersionNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetVersionNative();
        public static bool IsPushTurnOn() { return IsPushTurnOnNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsPushTurnOnNative();
        public static void TurnOnPush() { TurnOnPushNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TurnOnPushNative();
        public static void TurnOffPush() { TurnOffPushNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TurnOffPushNative();
        public static bool SetTag(string tags) { return SetTagNative(tags); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool SetTagNative(string tags);
        public static bool BindAlias(string alias) { return BindAliasNative(alias); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool BindAliasNative(string alias);
        public static bool UnBindAlias(string alias) { return UnBindAliasNative(alias); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool UnBindAliasNative(string alias);
    }

    // A web view over the app. This machine's adapter checks that a page loads, then opens it in
    // the system browser: complete gets (url, the page's title), error (url, why).
    public sealed class NativeWebView
    {
        static readonly NativeWebView instance = new NativeWebView();
        NativeWebView() { }
        // Null when no web view is registered.
        public static NativeWebView Singleton { get { return HasWebView() ? instance : null; } }

        public void Init(SceneNode node, float width, float height) { InitNative(node == null ? 0 : node.handle, width, height); }
        public void Load(string url, Action<string, string> complete, Action<string, string> error, bool skipEncoding = false, string readAccessURL = "")
        {
            LoadNative(url, complete, error, skipEncoding, readAccessURL);
        }
        public void LoadHtml(string html, string baseUrl) { LoadHtmlNative(html, baseUrl); }
        public void RegisterFunction(string funName, Action<Dictionary<string, string>> action)
        {
            Action<string> packed = null;
            if (action != null)
            {
                packed = text =>
                {
                    string[] parts = TextArray.Unpack(text);
                    var args = new Dictionary<string, string>();
                    for (int i = 0; i + 1 < parts.Length; i += 2) args[parts[i]] = parts[i + 1];
                    action(args);
                };
            }
            RegisterFunctionNative(funName, packed);
        }
        public void Hide() { HideNative(); }
        public void Destory() { DestoryNative(); }
        public void SetUserAgent(string text) { SetUserAgentNative(text); }
        public void CallFunction(string method, string text) { CallFunctionNative(method, text); }
        public void GoBack() { GoBackNative(); }
        public void GoForward() { GoForwardNative(); }
        public void Reload() { ReloadNative(); }
        public void CleanCache() { CleanCacheNative(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasWebView();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void InitNative(long node, float width, float height);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LoadNative(string url, Action<string, string> complete, Action<string, string> error, bool skipEncoding, string readAccessURL);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LoadHtmlNative(string html, string baseUrl);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RegisterFunctionNative(string funName, Action<string> packed);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void HideNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DestoryNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetUserAgentNative(string text);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void CallFunctionNative(string method, string text);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GoBackNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GoForwardNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ReloadNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void CleanCacheNative();
    }
}
