// Native services for hot-fix code: the device, the phone's dialogs, photos, speech evaluation.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    /// <summary>The phone's native services, answered by the Android host.</summary>
    public sealed class NativePlugins
    {
        /// <summary>Device facts and functions; null once the native-services node is gone.</summary>
        public static Device device { get { return HasDevice() ? Device.instance : null; } }
        /// <summary>The phone's own dialogs; null once the native-services node is gone.</summary>
        public static SystemDialog systemDialog { get { return HasSystemDialog() ? SystemDialog.instance : null; } }
        /// <summary>Photos and the camera; null once the native-services node is gone.</summary>
        public static MediaLibrary mediaLibrary { get { return HasMediaLibrary() ? MediaLibrary.instance : null; } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasDevice();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasSystemDialog();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasMediaLibrary();
    }

    /// <summary>Device facts and functions. Calls block until the host answers; main thread.</summary>
    public sealed class Device
    {
        internal static readonly Device instance = new Device();
        Device() { }

        /// <summary>Calls the host's function <paramref name="funName"/> with <paramref name="args"/> (null: none) and returns its text answer; null when the host has no answer.</summary>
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

        /// <summary>The phone's model name.</summary>
        public string GetDeviceName() { return GetDeviceNameNative(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetDeviceNameNative();
        /// <summary>The device's identifier for this app.</summary>
        public string GetIdentifier() { return GetIdentifierNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetIdentifierNative();
        /// <summary>The phone's memory as the host words it ("24099MB").</summary>
        public string GetTotalMemory() { return GetTotalMemoryNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetTotalMemoryNative();
        /// <summary>The system's proxy address; empty when none.</summary>
        public string GetURLConnection() { return GetURLConnectionNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetURLConnectionNative();
        /// <summary>The app store channel the app was installed from.</summary>
        public string GetChannel() { return GetChannelNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetChannelNative();
        /// <summary>The host's list of companion apps, as its text.</summary>
        public string GetFriendApp() { return GetFriendAppNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetFriendAppNative();
        /// <summary>Leaves the app.</summary>
        public void QuitApp() { QuitAppNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void QuitAppNative();
        /// <summary>Asks whether the phone is muted; <paramref name="handler"/> gets "1" (muted) or "0" later, on the main thread. See <see cref="Device.IsMuted"/> for a bool.</summary>
        public void GetMute(Action<string> handler) { GetMuteNative(handler); }
        /// <summary>Asks whether the phone is muted; <paramref name="handler"/> gets true for muted, later, on the main thread (the text answer of <see cref="GetMute"/> read as "1").</summary>
        public void IsMuted(Action<bool> handler) { GetMuteNative(handler == null ? (Action<string>)null : text => handler(text == "1" || text == "true" || text == "True")); }
        /// <summary>The microphone permission, as the host reports it.</summary>
        public PermissionState MicPermission() { return (PermissionState)GetMicAuthNative(); }
        /// <summary>The camera permission, as the host reports it.</summary>
        public PermissionState CameraPermission() { return (PermissionState)GetCamAuthNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GetMuteNative(Action<string> handler);
        /// <summary>Whether the messaging app is installed.</summary>
        public bool HasInstallWechat() { return HasInstallWechatNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstallWechatNative();
        /// <summary>Whether the companion app is installed.</summary>
        public bool HasInstallMirandel() { return HasInstallMirandelNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstallMirandelNative();
        /// <summary>Opens the companion app; false when it could not.</summary>
        public bool OpenMirandel() { return OpenMirandelNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool OpenMirandelNative();
        /// <summary>The camera permission as the host's code (see <see cref="Device.CameraPermission"/>).</summary>
        public int GetCamAuth() { return GetCamAuthNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetCamAuthNative();
        /// <summary>The microphone permission as the host's code (see <see cref="Device.MicPermission"/>).</summary>
        public int GetMicAuth() { return GetMicAuthNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetMicAuthNative();
        /// <summary>Opens the phone's dialler with <paramref name="phoneNumber"/>.</summary>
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

    /// <summary>The buttons of the phone's dialogs, numbered as the host numbers them.</summary>
    public enum CallBackType
    {
        /// <summary>The rating prompt's rate button.</summary>
        RateUs_Rate = 0,
        /// <summary>The rating prompt's remind-later button.</summary>
        RateUs_Remind = 1,
        /// <summary>The rating prompt's decline button.</summary>
        RateUs_Declined = 2,
        /// <summary>A dialog's yes button.</summary>
        Dialog_Yes = 3,
        /// <summary>A dialog's no button.</summary>
        Dialog_No = 4,
        /// <summary>A message's ok button.</summary>
        Message_Ok = 5,
    }

    /// <summary>The up to three button handlers of one dialog, in button order; a null handler does nothing.</summary>
    public sealed class MessageParams
    {
        /// <summary>The first button's handler.</summary>
        public Action Param0 { get; set; }
        /// <summary>The second button's handler.</summary>
        public Action Param1 { get; set; }
        /// <summary>The third button's handler.</summary>
        public Action Param2 { get; set; }

        /// <summary>No handlers.</summary>
        public MessageParams() { }
        /// <summary>One handler.</summary>
        public MessageParams(Action p0) { Param0 = p0; }
        /// <summary>Two handlers, in button order.</summary>
        public MessageParams(Action p0, Action p1) { Param0 = p0; Param1 = p1; }
        /// <summary>Three handlers, in button order.</summary>
        public MessageParams(Action p0, Action p1, Action p2) { Param0 = p0; Param1 = p1; Param2 = p2; }

        /// <summary>A new empty set, to fill with <see cref="MessageParams.AddParam"/>.</summary>
        public static MessageParams Params { get { return new MessageParams(); } }
        /// <summary>Drops every handler.</summary>
        public void Clear() { Param0 = Param1 = Param2 = null; }
        /// <summary>Puts <paramref name="handler"/> in the first free place and returns this set (a fourth one is dropped).</summary>
        public MessageParams AddParam(Action handler)
        {
            if (Param0 == null) Param0 = handler;
            else if (Param1 == null) Param1 = handler;
            else if (Param2 == null) Param2 = handler;
            return this;
        }
    }

    /// <summary>The phone's own dialogs. Each returns at once; the pressed button's handler runs later on the main thread.</summary>
    public sealed class SystemDialog
    {
        internal static readonly SystemDialog instance = new SystemDialog();
        SystemDialog() { }

        /// <summary>The rating prompt with its three buttons (<paramref name="rate"/>, <paramref name="remind"/>, <paramref name="declined"/>).</summary>
        public void ShowRateUsPopUP(string title, string message, string rate, string remind, string declined, MessageParams callback)
        {
            Show(0, title, message, rate, remind, declined, callback);
        }
        /// <summary>A dialog with two buttons (<paramref name="yes"/>, <paramref name="no"/>).</summary>
        public void ShowDialog(string title, string message, string yes, string no, MessageParams callback)
        {
            Show(1, title, message, yes, no, null, callback);
        }
        /// <summary>A message with one button (<paramref name="ok"/>).</summary>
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

    /// <summary>How a picture picker ended.</summary>
    public enum ePickImageFinishReason
    {
        /// <summary>A picture was picked.</summary>
        SELECTED = 0,
        /// <summary>The student left the picker without one.</summary>
        CANCELLED = 1,
        /// <summary>The picker failed.</summary>
        FAILED = 2,
    }

    /// <summary>A picked picture, as PNG bytes.</summary>
    public sealed class Picture
    {
        /// <summary>The picture's PNG bytes.</summary>
        public readonly byte[] png;
        internal Picture(byte[] png) { this.png = png; }
    }

    /// <summary>Photos and the camera. Each call returns at once; the answer comes later on the main thread.</summary>
    public sealed class MediaLibrary
    {
        internal static readonly MediaLibrary instance = new MediaLibrary();
        MediaLibrary() { }

        /// <summary>Lets the student pick photos; <paramref name="finish"/> gets their file paths, <paramref name="fail"/> the host's failure code.</summary>
        public void SeletePhotos(Action<List<string>> finish, Action<int> fail, bool multiselect)
        {
            Action<string> paths = null;
            if (finish != null) paths = packed => finish(new List<string>(TextArray.Unpack(packed) ?? new string[0]));
            SeletePhotosNative(paths, fail, multiselect);
        }
        /// <summary>Lets the student pick one picture from the album; <paramref name="c"/> gets how it ended and the picture (null unless picked).</summary>
        public void PickImageFromALBUM(Action<ePickImageFinishReason, Picture> c)
        {
            Action<int, object> picked = null;
            if (c != null) picked = (reason, png) => c((ePickImageFinishReason)reason, png == null ? null : new Picture((byte[])png));
            PickImageNative(0, 1.0f, picked);
        }
        /// <summary>Lets the student pick or take a picture (<paramref name="source"/> 0 album, 1 camera), scaled by <paramref name="scale"/> (0 to 1); <paramref name="c"/> gets how it ended and the picture.</summary>
        public void PickImage(int source, float scale, Action<ePickImageFinishReason, Picture> c)
        {
            Action<int, object> picked = null;
            if (c != null) picked = (reason, png) => c((ePickImageFinishReason)reason, png == null ? null : new Picture((byte[])png));
            PickImageNative(source, scale, picked);
        }
        /// <summary>Where a tablet's picker points to, in screen pixels.</summary>
        public void SetPopoverPoint(Vector2 point) { SetPopoverPointNative(point.x, point.y); }

        /// <summary>Whether the phone has a camera the app may use.</summary>
        public bool IsCameraSupported() { return IsCameraSupportedNative(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsCameraSupportedNative();
        /// <summary>Whether the picker lets the student crop the picture.</summary>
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

    /// <summary>Speech evaluation: configuration and requests are the lesson's JSON texts, passed on unread; answers come later on the main thread. Read an answer with <see cref="SpeechResult.Parse"/>.</summary>
    public sealed class ChivoxEngine
    {
        static readonly ChivoxEngine instance = new ChivoxEngine();
        ChivoxEngine() { }
        /// <summary>The engine facade; never null.</summary>
        public static ChivoxEngine Singleton { get { return instance; } }

        /// <summary>Starts the evaluation engine with <paramref name="jsonConfig"/>; <paramref name="complete"/> gets whether it started.</summary>
        public void ChivoxNew(string jsonConfig, Action<bool> complete) { ChivoxNewNative(jsonConfig, complete); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ChivoxNewNative(string jsonConfig, Action<bool> complete);
        /// <summary>Starts recording an answer to score with <paramref name="jsonParam"/> (the reference text and the kind of evaluation); <paramref name="callback"/> gets the result text. Returns the helper's code (0: started).</summary>
        public int ChivoxStart(string jsonParam, Action<string> callback) { return ChivoxStartNative(jsonParam, callback); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ChivoxStartNative(string jsonParam, Action<string> callback);
        /// <summary>Stops recording; the result follows through ChivoxStart's callback. Returns the record file's path.</summary>
        public string ChivoxStop() { return ChivoxStopNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string ChivoxStopNative();
        /// <summary>Shuts the evaluation engine down; returns the helper's code.</summary>
        public int ChivoxDelete() { return ChivoxDeleteNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ChivoxDeleteNative();
        /// <summary>Whether an answer is being recorded.</summary>
        public bool IsRecording() { return IsRecordingNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsRecordingNative();
        /// <summary>Plays the last recorded answer back.</summary>
        public void PutbackAudio() { PutbackAudioNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void PutbackAudioNative();
        /// <summary>The engine's serial number for this device.</summary>
        public string GetSerialnumber() { return GetSerialnumberNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetSerialnumberNative();
        /// <summary>The engine's id of this device.</summary>
        public string GetDeviceID() { return GetDeviceIDNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetDeviceIDNative();
        /// <summary>Makes a serial number from the app's key and secret.</summary>
        public string GenSerialnumber(string appKey, string secretKey) { return GenSerialnumberNative(appKey, secretKey); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GenSerialnumberNative(string appKey, string secretKey);
    }
}
