package com.veltrop.common.device;

import android.app.Activity;
import com.quorvel.host.HostScript;
import com.quorvel.host.Json;

// Stand-in of the photo picker. Scripted answers come first: "picker.paths" (joined by ";") and
// "picker.reason" (without one, selected when paths were given, else cancelled). Else, when the
// shell draws the picker itself (PresentPicker), the request goes to it as the host message
// "PresentPhotoPicker" ({"source":n,"multiple":bool,"folder":..}, the folder "picker.folder", else
// the user's pictures folder, else home) and the user's choice comes back through AnswerPick; else
// the pick is cancelled.
public class PhotoPickerManager {
    private static PhotoPickerManager instance;
    private static volatile boolean presentPicker;

    private PhotoPickerManager() {}

    public static synchronized PhotoPickerManager getInstance(Activity activity) {
        if (activity == null) throw new IllegalArgumentException("no activity");
        if (instance == null) instance = new PhotoPickerManager();
        return instance;
    }

    public static void PresentPicker(boolean on) { presentPicker = on; }

    // What the user chose in the shell's picker: the paths (joined by ";") and the finish reason.
    public static void AnswerPick(String paths, String reason) {
        HostScript.say("photo picker answered -> " + reason + " " + paths);
        Answer(paths, reason);
    }

    public boolean isCameraSupported() {
        HostScript.record("isCameraSupported");
        return HostScript.getBool("picker.camera", true);
    }

    public void PickImage(int source, float scale) {
        HostScript.record("PickImage(" + source + "," + scale + ")");
        String scripted = HostScript.get("picker.paths", null);
        if (scripted == null && presentPicker) {
            String request = "{\"source\":" + source + ",\"multiple\":" + (source == 0) + ",\"folder\":" + Json.quoted(StartFolder()) + "}";
            HostScript.say("photo picker (source " + source + ") shown");
            HostScript.answer("NativePlugins", "PresentPhotoPicker", request);
            return;
        }
        String paths = scripted == null ? "" : scripted;
        String reason = HostScript.get("picker.reason", paths.isEmpty() ? "pick-image-cancelled" : "pick-image-selected");
        HostScript.say("photo picker (source " + source + ") -> " + reason + " " + paths);
        Answer(paths, reason);
    }

    private static void Answer(String paths, String reason) {
        HostScript.answer("NativePlugins", "PickImageFinished",
                "{" + Json.quoted("image-path") + ":" + Json.quoted(paths) + "," + Json.quoted("finish-reason") + ":" + Json.quoted(reason) + "}");
    }

    private static String StartFolder() {
        String folder = HostScript.get("picker.folder", null);
        if (folder != null && !folder.isEmpty()) return folder;
        String home = System.getProperty("user.home", "/");
        String xdg = System.getenv("XDG_PICTURES_DIR");
        for (String candidate : new String[] {xdg, home + "/Pictures", home + "/图片"}) {
            if (candidate != null && new java.io.File(candidate).isDirectory()) return candidate;
        }
        return home;
    }
}
