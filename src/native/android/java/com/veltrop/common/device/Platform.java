package com.veltrop.common.device;

import android.app.Activity;
import com.quorvel.host.HostScript;
import com.quorvel.host.Json;
import com.quorvel.host.SoundMixer;

// Stand-in of the app's Android platform services. Dialogs answer with the scripted button
// ("dialog.button"); else, when the shell draws dialogs itself (PresentDialogs), they go to it as the
// host message "PresentSystemDialog" and the user's press comes back through AnswerDialog; else they
// answer with the first button of the dialog.
public class Platform {
    private static Platform instance;
    private static volatile boolean presentDialogs;
    private final Activity activity;

    private Platform(Activity activity) { this.activity = activity; }

    public static synchronized Platform getInstance(Activity activity) {
        if (HostScript.getBool("platform.broken", false)) throw new IllegalStateException("the host is not ready");
        if (instance == null || instance.activity != activity) instance = new Platform(activity);
        HostScript.record("Platform.getInstance");
        return instance;
    }

    // The machine's mute (1 muted, 0 not, -1 unknown), unless the script says; "platform.pactl" names
    // the sound server's client.
    public int GetMute() {
        HostScript.record("GetMute");
        if (HostScript.get("platform.mute", null) != null) return HostScript.getInt("platform.mute", SoundMixer.UNKNOWN);
        return SoundMixer.defaultSinkMute(HostScript.get("platform.pactl", "pactl"));
    }
    public String GetChannel() { HostScript.record("GetChannel"); return HostScript.get("platform.channel", "standin"); }

    // The system proxy as this machine gives it: the usual environment variables, first set wins.
    public String GetURLConnection() {
        HostScript.record("GetURLConnection");
        String proxy = "";
        for (String name : new String[] {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            String value = System.getenv(name);
            if (value != null && !value.isEmpty()) { proxy = value; break; }
        }
        return HostScript.get("platform.proxy", proxy);
    }

    // Permission codes, as the phone's would be: 0 not determined, 1 granted, 2 denied, 3 no such
    // device. Here: granted when this user may open the device nodes, denied when they exist but
    // may not be opened, 3 when there are none.
    static final int AUTH_GRANTED = 1, AUTH_DENIED = 2, AUTH_NO_DEVICE = 3;

    static int deviceAuth(String folder, String pattern) {
        java.io.File[] nodes = new java.io.File(folder).listFiles((dir, name) -> name.matches(pattern));
        if (nodes == null || nodes.length == 0) return AUTH_NO_DEVICE;
        for (java.io.File node : nodes) if (node.canRead() && node.canWrite()) return AUTH_GRANTED;
        return AUTH_DENIED;
    }

    public String GetFriendApp() { HostScript.record("GetFriendApp"); return HostScript.get("platform.friendApp", ""); }
    public boolean isWeixinAvilable() { HostScript.record("isWeixinAvilable"); return HostScript.getBool("platform.wechat", false); }
    public boolean HasInstallMirandel() { HostScript.record("HasInstallMirandel"); return HostScript.getBool("platform.mirandel", false); }
    public boolean OpenMirandel() { HostScript.record("OpenMirandel"); return HostScript.getBool("platform.mirandel", false); }
    public void TelPhone() { HostScript.record("TelPhone()"); HostScript.say("dialing the service line"); }
    public int GetCameraAuth() {
        HostScript.record("GetCameraAuth");
        return HostScript.getInt("platform.cameraAuth", deviceAuth(HostScript.get("platform.devDir", "/dev"), "video[0-9]+"));
    }

    // A capture node of the sound system (pcmC<card>D<device>c) is a microphone.
    public int GetMicAuth() {
        HostScript.record("GetMicAuth");
        return HostScript.getInt("platform.micAuth", deviceAuth(HostScript.get("platform.devDir", "/dev") + "/snd", "pcmC[0-9]+D[0-9]+c"));
    }

    public String ReceiveFromU3D(String json) {
        HostScript.record("ReceiveFromU3D(" + json + ")");
        if (json != null && json.contains("\"funName\":\"backToNative\"")) HostScript.say("back to the native app");
        return HostScript.get("platform.receiveFromU3D", "");
    }

    public static void ShowRatePopup(String title, String message, String rate, String remind, String declined) {
        show("ShowRatePopup", title, message, new String[] {rate, remind, declined}, 0);
    }

    public static void ShowDialogPopup(String title, String message, String yes, String no) {
        show("ShowDialogPopup", title, message, new String[] {yes, no}, 3);
    }

    public static void ShowMessagePopup(String title, String message, String ok) {
        show("ShowMessagePopup", title, message, new String[] {ok}, 5);
    }

    public static void PresentDialogs(boolean on) { presentDialogs = on; }

    // The button the user pressed in a dialog the shell drew, answered as a phone's dialog answers.
    public static void AnswerDialog(String code) {
        HostScript.say("dialog answered -> " + code);
        HostScript.answer("NativePlugins", "OnSystemCallback", code);
    }

    private static void show(String kind, String title, String message, String[] buttons, int firstCode) {
        HostScript.record(kind + "(" + title + "|" + message + "|" + String.join("|", buttons) + ")");
        if (HostScript.getBool("dialog.broken", false)) throw new IllegalStateException("the host cannot show dialogs now");
        String scripted = HostScript.get("dialog.button", null);
        if (scripted == null && presentDialogs) {
            StringBuilder json = new StringBuilder("{\"title\":").append(Json.quoted(title)).append(",\"message\":").append(Json.quoted(message));
            json.append(",\"buttons\":[");
            for (int i = 0; i < buttons.length; ++i) {
                if (i > 0) json.append(',');
                json.append("{\"label\":").append(Json.quoted(buttons[i])).append(",\"code\":").append(firstCode + i).append('}');
            }
            json.append("]}");
            HostScript.say("dialog \"" + title + "\": " + message + " [" + String.join(" / ", buttons) + "] shown");
            HostScript.answer("NativePlugins", "PresentSystemDialog", json.toString());
            return;
        }
        String code = scripted != null ? scripted : Integer.toString(firstCode);
        HostScript.say("dialog \"" + title + "\": " + message + " [" + String.join(" / ", buttons) + "] -> " + code);
        HostScript.answer("NativePlugins", "OnSystemCallback", code);
    }
}
