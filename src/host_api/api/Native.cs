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
        /// <summary>Asks whether the phone is muted; <paramref name="handler"/> gets true for muted, later, on the main thread (the text answer of <see cref="GetMute"/> read as "1").</summary>
        public void IsMuted(Action<bool> handler) { GetMuteNative(handler == null ? (Action<string>)null : text => handler(text == "1" || text == "true" || text == "True")); }
        /// <summary>The microphone permission, as the host reports it.</summary>
        public PermissionState MicPermission() { return (PermissionState)GetMicAuthNative(); }
        /// <summary>The camera permission, as the host reports it.</summary>
        public PermissionState CameraPermission() { return (PermissionState)GetCamAuthNative(); }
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
    }

    /// <summary>A permission's state as the host's GetMicAuth and GetCamAuth codes give it.</summary>
    public enum PermissionState
    {
        /// <summary>Not granted (code 0).</summary>
        Denied = 0,
        /// <summary>Granted (code 1).</summary>
        Granted = 1,
    }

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

        public bool IsCameraSupported() { return IsCameraSupportedNative(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsCameraSupportedNative();
        public void SetAllowsImageEditing(bool allow) { SetAllowsImageEditingNative(allow); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetAllowsImageEditingNative(bool allow);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPopoverPointNative(float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SeletePhotosNative(Action<string> finish, Action<int> fail, bool multiselect);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PickImageNative(int source, float scale, Action<int, object> c);
    }

    /// <summary>A speech evaluation's answer, read: the overall score and the score of each word.</summary>
    public sealed class SpeechResult
    {
        /// <summary>One word of the reference text and its score.</summary>
        public struct Word
        {
            /// <summary>The word as the result names it.</summary>
            public string text;
            /// <summary>Its score, 0 to 100.</summary>
            public int score;
        }
        /// <summary>The overall score, 0 to 100.</summary>
        public readonly int overall;
        /// <summary>The words in order; empty when the result has no details.</summary>
        public readonly Word[] words;
        SpeechResult(int overall, Word[] words) { this.overall = overall; this.words = words; }

        /// <summary>
        /// Reads the text <see cref="ChivoxEngine.ChivoxStart"/>'s callback got
        /// ({"result":{"overall":86,"details":[{"char":"apple","score":86}]}}); null when it is not a result
        /// (an error answer, or not JSON). Any thread that may call the host; usually the main thread.
        /// </summary>
        public static SpeechResult Parse(string json)
        {
            if (json == null) return null;
            string packed = SpeechResultPacked(json);
            if (packed == null) return null;
            string[] lines = packed.Split('\n');
            Word[] words = new Word[lines.Length - 1];
            for (int i = 1; i < lines.Length; ++i)
            {
                int tab = lines[i].LastIndexOf('\t');
                words[i - 1] = new Word { text = lines[i].Substring(0, tab), score = int.Parse(lines[i].Substring(tab + 1), System.Globalization.CultureInfo.InvariantCulture) };
            }
            return new SpeechResult(int.Parse(lines[0], System.Globalization.CultureInfo.InvariantCulture), words);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string SpeechResultPacked(string json);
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
    }
}
