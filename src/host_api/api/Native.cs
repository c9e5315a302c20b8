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
        /// <summary>Asks whether the phone is muted; <paramref name="handler"/> gets "1" (muted), "0" or, when the mixer cannot be read, "-1" later, on the main thread. See <see cref="Device.IsMuted(System.Action{bool})"/> for a bool.</summary>
        public void GetMute(Action<string> handler) { GetMuteNative(handler); }
        /// <summary>Asks whether the phone is muted; <paramref name="handler"/> gets true for muted, later, on the main thread (the text answer of <see cref="GetMute"/> read as "1").</summary>
        public void IsMuted(Action<bool> handler) { GetMuteNative(handler == null ? (Action<string>)null : text => handler(text == "1" || text == "true" || text == "True")); }
        /// <summary>The microphone permission, as the host reports it.</summary>
        public AuthState MicPermission() { return (AuthState)GetMicAuthNative(); }
        /// <summary>The camera permission, as the host reports it.</summary>
        public AuthState CameraPermission() { return (AuthState)GetCamAuthNative(); }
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

        /// <summary>GetMute's answer as a bool: true only when the mixer says muted.</summary>
        public bool IsMuted() { return IsMutedNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsMutedNative();
        /// <summary>The mute as the machine's mixer gives it, Unknown when it cannot be read.</summary>
        public MuteState GetMuteState() { return (MuteState)GetMuteStateNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetMuteStateNative();
        /// <summary>This machine's battery: charge 0 to 100, -1 when unknown (no battery); its state.</summary>
        public int GetBatteryLevel() { return GetBatteryLevelNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetBatteryLevelNative();
        /// <summary>The battery's state, read from the machine.</summary>
        public BatteryState GetBatteryState() { return (BatteryState)GetBatteryStateNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetBatteryStateNative();
        /// <summary>The network the machine reaches out over, from the interfaces that are up.</summary>
        public NetworkReachability GetNetworkState() { return (NetworkReachability)GetNetworkStateNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetNetworkStateNative();
        /// <summary>Whether any network is reachable.</summary>
        public bool IsConnectNet() { return GetNetworkState() != NetworkReachability.NotReachable; }
        /// <summary>A local-area network (Wi-Fi or Ethernet), not only mobile data.</summary>
        public bool IsWifiConnect() { return GetNetworkState() == NetworkReachability.ReachableViaLocalAreaNetwork; }
        /// <summary>Bytes free where the app keeps its data; -1 when unknown.</summary>
        public long GetFreeStorage() { return GetFreeStorageNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern long GetFreeStorageNative();
    }

    /// <summary>The output's mute, as <see cref="Device.GetMuteState"/> reads it.</summary>
    public enum MuteState
    {
        /// <summary>No mixer answered (no sound server), or its answer was not understood.</summary>
        Unknown = -1,
        /// <summary>Sound plays.</summary>
        Unmuted = 0,
        /// <summary>Muted.</summary>
        Muted = 1,
    }

    /// <summary>The battery's state, as <see cref="Device.GetBatteryState"/> reads it from the machine.</summary>
    public enum BatteryState
    {
        /// <summary>No battery: a machine on mains power.</summary>
        NoBattery = 0,
        /// <summary>A battery whose state the machine does not say.</summary>
        Unknown = 1,
        /// <summary>Running on the battery.</summary>
        Discharging = 2,
        /// <summary>Charging.</summary>
        Charging = 3,
        /// <summary>Charged and on power.</summary>
        Full = 4,
        /// <summary>On power but not charging.</summary>
        NotCharging = 5,
    }

    /// <summary>The network the machine reaches out over, as <see cref="Device.GetNetworkState"/> gives it.</summary>
    public enum NetworkReachability
    {
        /// <summary>No network.</summary>
        NotReachable = 0,
        /// <summary>Mobile data.</summary>
        ReachableViaCarrierDataNetwork = 1,
        /// <summary>A local-area network (Wi-Fi or Ethernet).</summary>
        ReachableViaLocalAreaNetwork = 2,
    }

    /// <summary>A permission's state: the codes the host's GetMicAuth and GetCamAuth give.</summary>
    public enum AuthState
    {
        /// <summary>Not asked yet (code 0).</summary>
        NotDetermined = 0,
        /// <summary>Granted (code 1).</summary>
        Granted = 1,
        /// <summary>Refused (code 2).</summary>
        Denied = 2,
        /// <summary>The device has no such hardware (code 3).</summary>
        NoDevice = 3,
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

        /// <summary>Saving into the phone's gallery: from a URL (loaded first), a picture (its PNG) or PNG bytes. Null bytes finish at once with false; the Android gallery answers nothing here.</summary>
        public void SaveImageToGallery(string url, Action<bool> c) { SaveImageUrlNative(url, c); }
        /// <summary>Saves <paramref name="picture"/> (its PNG) into the gallery; <paramref name="c"/> gets whether it was saved.</summary>
        public void SaveImageToGallery(Picture picture, Action<bool> c) { SaveImageBytesNative(picture == null ? null : picture.png, c); }
        /// <summary>Saves PNG <paramref name="bytes"/> into the gallery; <paramref name="c"/> gets whether it was saved (false at once for null).</summary>
        public void SaveImageToGallery(byte[] bytes, Action<bool> c) { SaveImageBytesNative(bytes, c); }
        /// <summary>An upload's object key and token, kept with its handler; the host's "UpLoadImageFinished" answers it.</summary>
        public void PickUploadImage(byte[] data, string key, string token, Action<bool> c) { UploadImageNative(data, key, token, c); }
        /// <summary>Uploads <paramref name="data"/> under <paramref name="key"/> with the upload <paramref name="token"/>; <paramref name="c"/> gets whether it was stored.</summary>
        public void UploadImage(byte[] data, string key, string token, Action<bool> c) { UploadImageNative(data, key, token, c); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SaveImageUrlNative(string url, Action<bool> c);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SaveImageBytesNative(byte[] bytes, Action<bool> c);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UploadImageNative(byte[] data, string key, string token, Action<bool> c);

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
        /// <summary>Feeds recorded audio (16-bit mono PCM) to the evaluation under way.</summary>
        public void ChivoxFeed(byte[] data) { ChivoxFeedNative(data); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ChivoxFeedNative(byte[] data);
        /// <summary>Passes an option to the speech engine, as its own API numbers them.</summary>
        public void AiengineOpt(int opt, string data, int size) { AiengineOptNative(opt, data, size); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void AiengineOptNative(int opt, string data, int size);
        /// <summary>The record file of the last evaluation (written at ChivoxStop).</summary>
        public string GetRecordFile() { return GetRecordFileNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetRecordFileNative();
        // Kept for the engine's input volume; the Android engine reports volume as intermediate
        // answers ({"eof":0,"volume":v}) to ChivoxStart's handler instead.
        Action<float> volumeAction;
        /// <summary>Told the microphone's volume (0 to 1) while recording, on the main thread.</summary>
        public Action<float> VolumeAction
        {
            get { return volumeAction; }
            set { volumeAction = value; SetVolumeActionNative(value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetVolumeActionNative(Action<float> action);
    }

    /// <summary>Push messages: Start puts the receiver on its node "GetuiPush", which registers with the push SDK (the client id is kept under "GETUICID"); each payload message shows a notification five seconds later and reaches the payload handler as (title, content).</summary>
    public static class GetuiPush
    {
        /// <summary>Starts the push service and places its receiver; call once.</summary>
        public static void Start() { StartNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StartNative();
        /// <summary><paramref name="handler"/> gets each push's task id and payload text, on the main thread.</summary>
        public static void SetPayloadHandler(Action<string, string> handler) { SetPayloadHandlerNative(handler); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetPayloadHandlerNative(Action<string, string> handler);
        /// <summary>This device's push client id; empty before the service gave one.</summary>
        public static string GetClientId() { return GetClientIdNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetClientIdNative();
        /// <summary>The push service's version text.</summary>
        public static string GetVersion() { return GetVersionNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetVersionNative();
        /// <summary>Whether pushes reach this device.</summary>
        public static bool IsPushTurnOn() { return IsPushTurnOnNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool IsPushTurnOnNative();
        /// <summary>Lets pushes reach this device again.</summary>
        public static void TurnOnPush() { TurnOnPushNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TurnOnPushNative();
        /// <summary>Stops pushes to this device.</summary>
        public static void TurnOffPush() { TurnOffPushNative(); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void TurnOffPushNative();
        /// <summary>The device's push tags, comma-separated; false when the push service refused.</summary>
        public static bool SetTag(string tags) { return SetTagNative(tags); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool SetTagNative(string tags);
        /// <summary>Names this device <paramref name="alias"/> for pushes; false when the push service refused.</summary>
        public static bool BindAlias(string alias) { return BindAliasNative(alias); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool BindAliasNative(string alias);
        /// <summary>Removes the alias from this device; false when the push service refused.</summary>
        public static bool UnBindAlias(string alias) { return UnBindAliasNative(alias); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool UnBindAliasNative(string alias);
    }

    /// <summary>A web view over the app. With a display, pages show in a window of their own; without one, this machine's adapter checks that a page loads, then opens it in the system browser. complete gets (url, the page's title), error (url, why).</summary>
    public sealed class NativeWebView
    {
        static readonly NativeWebView instance = new NativeWebView();
        NativeWebView() { }
        /// <summary>Null when no web view is registered.</summary>
        public static NativeWebView Singleton { get { return HasWebView() ? instance : null; } }

        /// <summary>Places the web view over <paramref name="node"/>, <paramref name="width"/> by <paramref name="height"/> pixels.</summary>
        public void Init(SceneNode node, float width, float height) { InitNative(node == null ? 0 : node.handle, width, height); }
        /// <summary>Opens <paramref name="url"/>: <paramref name="complete"/> gets the address and the page's title once it loaded, <paramref name="error"/> the address and the cause ("HTTP 404", a transport error), on the main thread.</summary>
        public void Load(string url, Action<string, string> complete, Action<string, string> error, bool skipEncoding = false, string readAccessURL = "")
        {
            LoadNative(url, complete, error, skipEncoding, readAccessURL);
        }
        /// <summary>Shows <paramref name="html"/>, resolving relative addresses against <paramref name="baseUrl"/>.</summary>
        public void LoadHtml(string html, string baseUrl) { LoadHtmlNative(html, baseUrl); }
        /// <summary>Lets the page call <paramref name="funName"/> (in a window: window.webkit.messageHandlers.quorvel.postMessage({name: funName, args: {...}})); <paramref name="action"/> gets its arguments by name, on the main thread.</summary>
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
        /// <summary>Hides the web view; Load shows it again.</summary>
        public void Hide() { HideNative(); }
        /// <summary>Closes the web view for good (the host's spelling).</summary>
        public void Destory() { DestoryNative(); }
        /// <summary>The user agent the web view sends with its requests.</summary>
        public void SetUserAgent(string text) { SetUserAgentNative(text); }
        /// <summary>Calls the page's JavaScript function <paramref name="method"/> with <paramref name="text"/>.</summary>
        public void CallFunction(string method, string text) { CallFunctionNative(method, text); }
        /// <summary>Goes back in the web view's history.</summary>
        public void GoBack() { GoBackNative(); }
        /// <summary>Goes forward in the web view's history.</summary>
        public void GoForward() { GoForwardNative(); }
        /// <summary>Loads the current page again.</summary>
        public void Reload() { ReloadNative(); }
        /// <summary>Clears the web view's cache.</summary>
        public void CleanCache() { CleanCacheNative(); }
        /// <summary><paramref name="closed"/> runs, on the main thread, when the user closes the web view (its window, or the page through window.close()); null: nothing runs. The system browser's close is not seen.</summary>
        public void SetClosedHandler(Action closed) { SetClosedHandlerNative(closed); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasWebView();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void InitNative(long node, float width, float height);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LoadNative(string url, Action<string, string> complete, Action<string, string> error, bool skipEncoding, string readAccessURL);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LoadHtmlNative(string html, string baseUrl);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void RegisterFunctionNative(string funName, Action<string> packed);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void HideNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetClosedHandlerNative(Action closed);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DestoryNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetUserAgentNative(string text);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void CallFunctionNative(string method, string text);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GoBackNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GoForwardNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ReloadNative();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void CleanCacheNative();
    }
}
