package com.veltrop.common.device;

import android.app.Activity;
import com.quorvel.host.HostScript;

// Stand-in of the app's Android platform services. Dialogs answer with the scripted button
// ("dialog.button"), else the first button of the dialog.
public class Platform {
    private static Platform instance;
    private final Activity activity;

    private Platform(Activity activity) { this.activity = activity; }

    public static synchronized Platform getInstance(Activity activity) {
        if (HostScript.getBool("platform.broken", false)) throw new IllegalStateException("the host is not ready");
        if (instance == null || instance.activity != activity) instance = new Platform(activity);
        HostScript.record("Platform.getInstance");
        return instance;
    }

    public int GetMute() { HostScript.record("GetMute"); return HostScript.getInt("platform.mute", 0); }
    public String GetChannel() { HostScript.record("GetChannel"); return HostScript.get("platform.channel", "standin"); }

    public String GetURLConnection() {
        HostScript.record("GetURLConnection");
        String proxy = System.getenv("http_proxy");
        return HostScript.get("platform.proxy", proxy == null ? "" : proxy);
    }

    public String GetFriendApp() { HostScript.record("GetFriendApp"); return HostScript.get("platform.friendApp", ""); }
    public boolean isWeixinAvilable() { HostScript.record("isWeixinAvilable"); return HostScript.getBool("platform.wechat", false); }
    public boolean HasInstallMirandel() { HostScript.record("HasInstallMirandel"); return HostScript.getBool("platform.mirandel", false); }
    public boolean OpenMirandel() { HostScript.record("OpenMirandel"); return HostScript.getBool("platform.mirandel", false); }
    public void TelPhone() { HostScript.record("TelPhone()"); HostScript.say("dialing the service line"); }
    public int GetCameraAuth() { HostScript.record("GetCameraAuth"); return HostScript.getInt("platform.cameraAuth", 1); }
    public int GetMicAuth() { HostScript.record("GetMicAuth"); return HostScript.getInt("platform.micAuth", 1); }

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

    private static void show(String kind, String title, String message, String[] buttons, int firstCode) {
        HostScript.record(kind + "(" + title + "|" + message + "|" + String.join("|", buttons) + ")");
        String code = HostScript.get("dialog.button", Integer.toString(firstCode));
        HostScript.say("dialog \"" + title + "\": " + message + " [" + String.join(" / ", buttons) + "] -> " + code);
        HostScript.answer("NativePlugins", "OnSystemCallback", code);
    }
}
